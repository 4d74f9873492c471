// A server database of its own for one benchmark venue: made fresh from the test
// server's keywords (FRONTDESK_TEST_PG) and dropped again when the venue goes.
#pragma once

#include "data/database.h"

#include <QCoreApplication>
#include <QString>

namespace fdbench {

class ScratchPgDatabase {
public:
    ScratchPgDatabase() = default;
    ScratchPgDatabase(const ScratchPgDatabase&) = delete;
    ScratchPgDatabase& operator=(const ScratchPgDatabase&) = delete;
    ~ScratchPgDatabase()
    {
        if (!name_.isEmpty())
            fd::Db::openPostgres(admin_)->execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    }

    // Makes "fdbench_<tag>_<pid>" afresh; false when no server is configured.
    bool make(const QString& tag)
    {
        const QString env = qEnvironmentVariable("FRONTDESK_TEST_PG");
        if (env.isEmpty())
            return false;
        admin_ = fd::PgParams::fromKeywords(env);
        const QString name = QStringLiteral("fdbench_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
        auto admin = fd::Db::openPostgres(admin_);
        admin->execRaw(QStringLiteral("drop database if exists %1").arg(name));
        admin->execRaw(QStringLiteral("create database %1").arg(name));
        name_ = name;
        return true;
    }

    const QString& name() const { return name_; }
    // The keywords with this database chosen.
    fd::PgParams params() const
    {
        fd::PgParams p = admin_;
        p.database = name_;
        return p;
    }

private:
    fd::PgParams admin_;
    QString name_;
};

// Filling a benchmark venue: a million rows take the server longer than the
// program lets one statement run, and several benchmark programs filling at
// once stretch it further. Lifted on the server for the filling only; the
// program's own limit is back before anything is timed.
class NoStatementTimeout {
public:
    explicit NoStatementTimeout(fd::Db& db) : db_(db)
    {
        if (db_.engine() == fd::Engine::PostgreSQL)
            db_.execRaw(QStringLiteral("set statement_timeout = 0"));
    }
    ~NoStatementTimeout()
    {
        if (db_.engine() == fd::Engine::PostgreSQL)
            db_.execRaw(QStringLiteral("set statement_timeout = %1").arg(fd::StatementTimeoutMs));
    }
    NoStatementTimeout(const NoStatementTimeout&) = delete;
    NoStatementTimeout& operator=(const NoStatementTimeout&) = delete;

private:
    fd::Db& db_;
};

} // namespace fdbench
