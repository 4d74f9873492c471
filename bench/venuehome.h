// The venue database of a program folder made for a benchmark that runs the
// kitchen-display program on it: a SQLite file, or a new database on the test
// server (FRONTDESK_TEST_PG) with kf.ini naming it.
#pragma once

#include "common/gbk.h"
#include "common/sixbit.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <memory>

namespace fdbench {

inline std::unique_ptr<fd::Db> venueInHome(const QString& home, fd::Engine engine, const QString& name,
                                           benchmark::State& state)
{
    if (engine == fd::Engine::SQLite)
        return fd::Db::openSqlite(QDir(home).filePath(QStringLiteral("mr.db")));
    const QString dsn = qEnvironmentVariable("FRONTDESK_TEST_PG");
    if (dsn.isEmpty()) {
        state.SkipWithError("FRONTDESK_TEST_PG is not set");
        return nullptr;
    }
    fd::PgParams p = fd::PgParams::fromKeywords(dsn);
    {
        auto admin = fd::Db::openPostgres(p);
        admin->execRaw(QStringLiteral("drop database if exists ") + name);
        admin->execRaw(QStringLiteral("create database ") + name + QStringLiteral(" encoding 'UTF8' template template0"));
    }
    p.database = name;
    QFile kf(QDir(home).filePath(QStringLiteral("kf.ini")));
    if (kf.open(QIODevice::WriteOnly))
        kf.write(fd::toGbk(QStringLiteral("[运行模式]\r\n值=网络版\r\n[服务器]\r\n值=%1:%2\r\n[用户名]\r\n值=%3\r\n"
                                          "[密码]\r\n值=%4\r\n[数据库名]\r\n值=%5\r\n")
                               .arg(p.host)
                               .arg(p.port)
                               .arg(p.user, fd::sixBitEncode(p.password.toUtf8()), p.database)));
    return fd::Db::openPostgres(p);
}

} // namespace fdbench
