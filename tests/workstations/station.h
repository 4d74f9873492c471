#pragma once
// Starting the workstation program against a test database and talking to it
// line by line.
#include "support/printers.h"
#include "support/testdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>


namespace wstest {

// How the workstation finds the test database (FD_WS_DB).
inline QString databaseTarget(const fdtest::TestDb& t)
{
    if (t.engine() == fd::Engine::SQLite)
        return QStringLiteral("sqlite:") + t.sqliteFile();
    const fd::PgParams& p = t.params();
    QString target = QStringLiteral("pg:host=%1 port=%2 user=%3 dbname=%4").arg(p.host).arg(p.port).arg(p.user, p.database);
    if (!p.password.isEmpty())
        target += QStringLiteral(" password=") + p.password;
    return target;
}

class Station {
public:
    Station(const fdtest::TestDb& t, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FD_WS_DB"), databaseTarget(t));
        env.insert(QStringLiteral("FRONTDESK_HOME"), home_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        // A killed process must not be reported as leaking; the other sanitizer
        // options (those of the shifted-clock run) stay.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("detect_leaks=0"));
        proc_.setProcessEnvironment(env);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(QStringLiteral(FD_WORKSTATION), args);
    }
    ~Station()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(-1);
        }
    }

    // The next line the workstation wrote; empty once it has ended.
    QString line()
    {
        for (;;) {
            const qsizetype nl = buffer_.indexOf('\n');
            if (nl >= 0) {
                const QString out = QString::fromUtf8(buffer_.left(nl)).trimmed();
                buffer_.remove(0, nl + 1);
                return out;
            }
            if (proc_.state() == QProcess::NotRunning && proc_.bytesAvailable() == 0) {
                if (buffer_.isEmpty())
                    return {};
                return QString::fromUtf8(std::exchange(buffer_, {})).trimmed();
            }
            if (!proc_.waitForReadyRead(1000) && proc_.state() == QProcess::NotRunning)
                proc_.waitForFinished(-1);
            buffer_ += proc_.readAllStandardOutput();
        }
    }
    void send(const char* text)
    {
        proc_.write(text);
        proc_.write("\n");
        proc_.waitForBytesWritten(-1);
    }
    // Waits for the end; false when it did not end by itself with exit code 0.
    bool finishedCleanly()
    {
        proc_.waitForFinished(-1);
        return proc_.exitStatus() == QProcess::NormalExit && proc_.exitCode() == 0;
    }
    bool killed()
    {
        proc_.waitForFinished(-1);
        return proc_.exitStatus() == QProcess::CrashExit;
    }

private:
    QTemporaryDir home_;
    QProcess proc_;
    QByteArray buffer_;
};

} // namespace wstest
