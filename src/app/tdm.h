#pragma once
// The data module: reads sz.ini and kf.ini, opens the venue database (SQLite file
// of the venue type, or the PostgreSQL server in network mode) and the
// workstation's local file, and brings the schema up to date.
#include "common/paths.h"
#include "common/settings.h"
#include "data/database.h"

#include <QObject>
#include <functional>
#include <memory>

namespace fd {

class TDM {
public:
    enum class Outcome {
        Ready,         // both databases open and up to date
        Degraded,      // a failure was shown; start-up goes on without the steps after it
        MustTerminate, // a settings file is unusable or the server is unreachable: the program ends
    };

    struct Hooks {
        // A plain message box (debug progress, failure texts).
        std::function<void(const QString&)> message;
        // The general error box, with a text in the system's words.
        std::function<void(const QString&)> error;
        // Starts a program (the database settings program); returns false when it cannot.
        std::function<bool(const QString&)> startProgram;
        // The run's clock, for the dated lines of bug.txt; unset: the system clock.
        std::function<QDateTime()> now;
    };

    // `folder` is the run's program folder, where the settings files and the
    // local databases are.
    explicit TDM(ProgramFolder folder, Hooks hooks = {});
    ~TDM();

    Outcome create();

    Db* ADOConnection1() const { return venue_.get(); }
    Db* ADObendi() const { return local_.get(); }

    QString databaseName;
    SzSettings sz;
    KfSettings kf;

    const ProgramFolder& folder() const { return folder_; }

    // The patch file: the program folder's, else the one shipped beside the executable.
    QString patchFile() const;

private:
    void debug(const QString& text) const;
    QDateTime now() const;
    // A database failure of the start: explained in the error box, the engine's text to bug.txt.
    void failed(const DbError& e) const;
    ProgramFolder folder_;
    Hooks hooks_;
    std::unique_ptr<Db> venue_;
    std::unique_ptr<Db> local_;
};

} // namespace fd
