#pragma once
// Test databases on both engines and a throwaway program folder.
#include "common/paths.h"
#include "data/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace fdtest {

// A fresh program folder for the duration of a test, handed to the data module
// and the session (a child process gets it as FRONTDESK_HOME).
class TempHome {
public:
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    fd::ProgramFolder folder() const { return fd::ProgramFolder(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// The server named by FRONTDESK_TEST_PG (keyword form), or nothing.
bool pgConfigured();
fd::PgParams pgAdminParams();

// An empty database: a SQLite file in a temporary folder, or a new database on the
// test server that is dropped again when this goes away.
class TestDb {
public:
    explicit TestDb(fd::Engine engine);
    ~TestDb();
    fd::Db& db() { return *db_; }
    fd::Db* operator->() { return db_.get(); }
    fd::Engine engine() const { return engine_; }
    // Parameters to open further connections to the same database (server only).
    const fd::PgParams& params() const { return params_; }
    const QString& sqliteFile() const { return file_; }
    std::unique_ptr<fd::Db> reopen() const;
    void close() { db_.reset(); }

private:
    fd::Engine engine_;
    QTemporaryDir dir_;
    QString file_;
    fd::PgParams params_;
    std::unique_ptr<fd::Db> db_;
};

// Base for tests that run once per engine. A missing server is a failure, not a
// skip: the test script always provides one.
class BothEngines : public ::testing::TestWithParam<fd::Engine> {
protected:
    void SetUp() override;
    fd::Engine engine() const { return GetParam(); }
};

std::string engineName(const ::testing::TestParamInfo<fd::Engine>& info);

} // namespace fdtest

namespace fd {
// Test names and listings show the engine by name.
inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::SQLite ? "SQLite" : "PostgreSQL"); }
} // namespace fd

namespace fdtest {

} // namespace fdtest

#define FD_INSTANTIATE_BOTH_ENGINES(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(fd::Engine::SQLite, fd::Engine::PostgreSQL),       \
                             fdtest::engineName)
