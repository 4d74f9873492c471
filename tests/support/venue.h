#pragma once
// A started data module on a fresh venue database of either engine, in a
// throwaway program folder, with message boxes captured instead of shown.
#include "app/tdm.h"
#include "support/capture.h"
#include "support/testdb.h"

#include <QStringList>
#include <memory>

namespace fdtest {

class Venue {
public:
    explicit Venue(fd::Engine engine, const QString& szIni = {});
    ~Venue();
    fd::TDM& dm() { return *dm_; }
    fd::Db& db() { return *dm_->ADOConnection1(); }
    fd::Db& local() { return *dm_->ADObendi(); }
    TempHome& home() { return home_; }

    // Everything printed while the venue exists (two printers: the default and "厨房");
    // tickets that did not reach their printer are kept in its local database.
    fdtest::Capture capture{QStringList{QStringLiteral("默认打印机"), QStringLiteral("厨房")}};

    // Every message shown, as "kind:text"; confirmations answer `confirmAnswer`.
    QStringList messages;
    bool confirmAnswer = true;

private:
    TempHome home_;
    std::unique_ptr<TestDb> server_;
    std::unique_ptr<fd::TDM> dm_;
    fd::Db* previousKeepStore_ = nullptr;
};

void writeGbkFile(const QString& path, const QString& text);

} // namespace fdtest
