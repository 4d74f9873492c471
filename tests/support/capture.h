#pragma once
// A capture sink installed as the printer service of a session for as long as
// it exists, so that the steps' printing is recorded, not printed.
#include "biz/session.h"
#include "print/printer.h"

#include <QStringList>

namespace fdtest {

class Capture : public fd::print::Capture {
public:
    explicit Capture(fd::Session& session, QStringList printers = {QStringLiteral("默认打印机")})
        : fd::print::Capture(std::move(printers)), session_(session),
          previous_(std::exchange(session.printing.printers, this))
    {
    }
    ~Capture() override { session_.printing.printers = previous_; }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    fd::Session& session_;
    fd::print::Printers* previous_;
};

} // namespace fdtest
