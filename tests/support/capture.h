#pragma once
// The capture sink installed as the printer service of the business steps for
// as long as it exists, so that a step's printing is recorded, not printed.
#include "biz/printing/printing.h"
#include "print/printer.h"

#include <QStringList>

namespace fdtest {

class Capture : public fd::print::Capture {
public:
    explicit Capture(QStringList printers = {QStringLiteral("默认打印机")})
        : fd::print::Capture(std::move(printers)), previous_(fd::printing::setPrinters(this))
    {
    }
    ~Capture() override { fd::printing::setPrinters(previous_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    fd::print::Printers* previous_;
};

} // namespace fdtest
