#include "testdb.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace fdtest {

namespace {
// Shared by every TestDb in the process, so two databases created in the same millisecond still
// get different names.
QAtomicInteger<int> dbCounter;
}

bool pgConfigured() { return !qEnvironmentVariableIsEmpty("FRONTDESK_TEST_PG"); }

fd::PgParams pgAdminParams()
{
    return fd::PgParams::fromKeywords(qEnvironmentVariable("FRONTDESK_TEST_PG"));
}

TestDb::TestDb(fd::Engine engine) : engine_(engine)
{
    if (engine == fd::Engine::SQLite) {
        file_ = dir_.filePath(QStringLiteral("test.db"));
        db_ = fd::Db::openSqlite(file_);
        return;
    }
    params_ = pgAdminParams();
    // Process id, counter and current milliseconds mod 100000 make the name unique among
    // concurrent test runs on one cluster.
    const QString name = QStringLiteral("fdtest_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(dbCounter.fetchAndAddRelaxed(1))
                             .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
    {
        auto admin = fd::Db::openPostgres(params_);
        // The admin connection goes out of scope at the block's end, before the new database is
        // opened.
        admin->execRaw(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(name));
    }
    // Set only after the create succeeded; the destructor drops a database only when this name is
    // non-empty.
    params_.database = name;
    db_ = fd::Db::openPostgres(params_);
}

TestDb::~TestDb()
{
    // The test connection is closed before the drop, and with (force) ends any other sessions
    // still on the database.
    db_.reset();
    if (engine_ == fd::Engine::PostgreSQL && !params_.database.isEmpty()) {
        try {
            fd::PgParams admin = pgAdminParams();
            auto a = fd::Db::openPostgres(admin);
            a->execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(params_.database));
        } catch (...) {
            // Left for the throwaway cluster to take away.
        }
    }
}

std::unique_ptr<fd::Db> TestDb::reopen() const
{
    return engine_ == fd::Engine::SQLite ? fd::Db::openSqlite(file_) : fd::Db::openPostgres(params_);
}

void BothEngines::SetUp()
{
    if (GetParam() == fd::Engine::PostgreSQL && !pgConfigured())
        GTEST_FAIL() << "FRONTDESK_TEST_PG is not set: run the tests through scripts/test";
}

// Names each parameterized case after its engine.
std::string engineName(const ::testing::TestParamInfo<fd::Engine>& info)
{
    return info.param == fd::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace fdtest
