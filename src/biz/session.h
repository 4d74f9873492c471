#pragma once
// Everything a window or a business step needs from the run: the two
// connections, the clock, the typed settings, the venue's printed details and
// the logged-in operator. The application makes one when the data module has
// started, completes it at login, and hands it by reference to every window
// and step it creates, with the services it set up (the printers). Nothing
// else holds run-time state.
#include "common/clock.h"
#include "common/notices.h"
#include "common/paths.h"
#include "common/rights.h"
#include "common/settings.h"

#include <QString>
#include <memory>

namespace fd::print {
class Printers;
}
namespace fd::printing {
class KeptTicketRetry;
}

namespace fd {

class Db;

// What the steps print with: the printer service (null: the system's printers
// without a preview) and the workstation's local database that keeps kitchen
// tickets that did not reach their printer (null: they are not kept). The
// application sets both; tests install a capture. `retry` prints the kept
// tickets by itself (null: nothing does); the list of them listens to it.
struct PrintServices {
    print::Printers* printers = nullptr;
    Db* keepStore = nullptr;
    printing::KeptTicketRetry* retry = nullptr;
};

// 酒店设置: what receipts print about the venue.
struct VenueInfo {
    QString name;
    QString phone;
    QString address;
    QString receiptFooter3;
    int receiptLeftMargin = 0;
};

// The caller-ID box and recorder chosen on the login window.
struct CallerIdSetup {
    QString mode;  // "来电登陆", "录音登陆" + model, or empty
    QString lines; // "一路", "二路", "四路"
    int port = 0;
    int recorderChannels = 0;
};

class Session {
public:
    // `venue` or `local` may be null when the data module could not open it; a
    // step that needs it then fails with DbError ("数据库没有连接").
    Session(Db* venue, Db* local, const Clock& clock, SzSettings sz = {}, KfSettings kf = {});

    Db& venue() const;
    Db& local() const;
    bool connected() const { return venue_ && local_; }
    const Clock& clock() const { return *clock_; }
    QDateTime now() const { return clock_->now(); }
    // A key for a scratch entry or a deletion: the clock's milliseconds since the
    // epoch, raised by one when not above the last key given, so keys stay unique
    // within the run and across restarts. A copy of the session shares the last
    // key given, so the copies' keys stay unique too.
    qint64 tickKey();
    // The same run acting for another operator (a handheld terminal's waiter):
    // the connections, clock, settings, printing and tick keys are this session's.
    Session asOperator(const Operator& other) const;

    SzSettings sz;
    KfSettings kf;
    VenueInfo venueInfo;
    Operator op;
    CallerIdSetup callerId;
    QString dateSeparator = QStringLiteral("-");
    PrintServices printing;
    // The run's program folder: settings files, templates, logs, recordings.
    ProgramFolder folder;
    // The message sink of this run's windows, shared by copies (asOperator).
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();

    // The installed printer service, else the system's printers.
    print::Printers& printers() const;

    bool hasRight(int group, int n) const { return op.hasRight(group, n); }
    bool network() const { return kf.network(); }
    QString venueTypeWord() const { return fd::venueTypeWord(sz.venueType); }
    // shopShortName + venue type + "管理系统": the application title and the
    // caption of confirmations.
    QString systemTitle() const;
    // "yyyy-MM-dd" or "yyyy/MM/dd" by the date separator.
    QString dateFormat() const;

private:
    Db* venue_;
    Db* local_;
    const Clock* clock_;
    std::shared_ptr<qint64> lastTick_ = std::make_shared<qint64>(0);
    mutable std::shared_ptr<print::Printers> systemPrinters_;
};

} // namespace fd
