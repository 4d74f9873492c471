// The audit chain: journal rows and posted bills take one place each of the
// venue's chain; the check finds a direct edit, a removed and an added row at
// the place where it happened; two workstations appending at once keep one chain.
#include "biz/audit/audit.h"
#include "biz/maint/backup.h"
#include "data/database.h"
#include "support/venue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace audit = fd::audit;
using fd::Money;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

class AuditChain : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        v->session().op.name = q(u"张三");
    }
    fd::Db& db() { return v->db(); }

    void addBill(const QString& no, const char* paid)
    {
        db().exec(q(u"insert into 消费主表 (流水号, 类型, 手牌号, 时间, 结帐日期, 应收, 实收, 现金收取) "
                    u"values (:流水号, '现金', 'A1', :时间, :时间, :实收, :实收, :实收)"),
                  {{q(u"流水号"), no}, {q(u"时间"), v->clock.now()}, {q(u"实收"), Money::parse(QString::fromUtf8(paid))}});
        fd::Transaction tx(db());
        audit::chainBill(db(), no);
        tx.commit();
    }
    void addEntry(const char* amount)
    {
        audit::Entry e;
        e.action = audit::Action::ReceiptReprinted;
        e.bill = QStringLiteral("N1");
        e.before = Money::parse(QString::fromUtf8(amount));
        audit::journal(db(), v->session(), e);
        v->clock.advance(60);
    }
    // Places 1..5: a journal row, a bill, a journal row, a bill, a journal row.
    void fiveRecords()
    {
        addEntry("10");
        addBill(QStringLiteral("B1"), "100");
        addEntry("20");
        addBill(QStringLiteral("B2"), "200");
        addEntry("30");
    }
    qlonglong journalRows() { return db().scalar(q(u"select count(*) from 操作日志")).toLongLong(); }
    std::unique_ptr<fdtest::Venue> v;
};

TEST_P(AuditChain, AnUntouchedChainIsIntact)
{
    fiveRecords();
    const audit::CheckResult r = audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();
    EXPECT_EQ(r.records, 5);
    EXPECT_EQ(r.message, q(u"审计记录完整：共5条记录，没有发现改动。"));
    // What the row holds: the session's time, the operator, the action's word.
    fd::Sql row(db(), q(u"select 时间, 操作员, 操作, 原金额, 链值 from 操作日志 where 序号=3"));
    row.exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.dateTime(0), fdtest::Venue::DefaultNow.addSecs(60));
    EXPECT_EQ(row.text(1), q(u"张三"));
    EXPECT_EQ(row.text(2), q(u"重打小票"));
    EXPECT_EQ(row.money(3), Money::fromInt(20));
    EXPECT_EQ(row.text(4).size(), 64);
}

struct Tampering {
    const char* name;
    const char16_t* statement; // run directly on the database
    qlonglong goodUpTo;
};


TEST_P(AuditChain, EachDirectEditIsFoundWhereItHappened)
{
    const Tampering cases[] = {
        {"a posted bill's amount", u"update 消费主表 set 实收=:x where 流水号='B1'", 1},
        {"a posted bill removed", u"delete from 消费主表 where 流水号='B2'", 3},
        {"a journal row's amount", u"update 操作日志 set 原金额=:x where 序号=3", 2},
        {"a journal row removed", u"delete from 操作日志 where 序号=3", 2},
        {"the last journal row removed", u"delete from 操作日志 where 序号=5", 4},
        {"a journal row added by hand", u"insert into 操作日志 (时间, 操作员, 操作, 原金额) "
                                        u"values (:t, '李四', '开钱箱', :x)", 3},
        {"a chain row added at the end", u"insert into 操作日志 (序号, 时间, 操作员, 操作, 原金额, 链值) "
                                         u"values (6, :t, '李四', '开钱箱', :x, 'x')", 5},
    };
    for (const Tampering& c : cases) {
        SCOPED_TRACE(c.name);
        v = std::make_unique<fdtest::Venue>(engine());
        fiveRecords();
        // Between the second and the third journal row, in time.
        const QDateTime between = fdtest::Venue::DefaultNow.addSecs(90);
        const QString text = QString::fromUtf16(c.statement);
        if (text.contains(u":t"))
            db().exec(text, {{q(u"t"), between}, {q(u"x"), Money::fromInt(1)}});
        else if (text.contains(u":x"))
            db().exec(text, {{q(u"x"), Money::fromInt(1)}});
        else
            db().exec(text);
        const audit::CheckResult r = audit::check(db());
        EXPECT_FALSE(r.intact);
        EXPECT_EQ(r.goodUpTo, c.goodUpTo);
        EXPECT_EQ(r.message, q(u"第%1条记录之后的数据被改动过").arg(c.goodUpTo));
    }
}

TEST_P(AuditChain, AFailedActionLeavesNoRow)
{
    addEntry("10");
    const audit::Head before = audit::head(db());
    {
        fd::Transaction tx(db());
        addEntry("20");
        addBill(QStringLiteral("B1"), "100");
        // not committed: the action failed after journaling
    }
    EXPECT_EQ(journalRows(), 1);
    EXPECT_EQ(audit::head(db()), before);
    EXPECT_TRUE(audit::check(db()).intact);
}

TEST_P(AuditChain, ABackupsHeadIsContinuedOrNot)
{
    fiveRecords();
    const audit::Head saved = audit::head(db());
    addEntry("40");
    EXPECT_TRUE(audit::continues(db(), saved));
    EXPECT_FALSE(audit::continues(db(), audit::Head{saved.place, QStringLiteral("0")}));
    EXPECT_FALSE(audit::continues(db(), audit::Head{saved.place + 5, saved.value}));
}

TEST_P(AuditChain, TwoWorkstationsAppendingAtOnceKeepOneChain)
{
    const int each = 15;
    std::latch start(2);
    const auto station = [&](const QString& prefix) {
        std::unique_ptr<fd::Db> conn;
        if (engine() == fd::Engine::SQLite) {
            conn = fd::Db::openSqlite(db().location());
        } else {
            fd::PgParams p = fdtest::pgAdminParams();
            p.database = db().location();
            conn = fd::Db::openPostgres(p);
        }
        fdtest::DbSession session(*conn);
        start.arrive_and_wait();
        for (int i = 0; i < each; ++i) {
            fd::Transaction tx(*conn, fd::Transaction::Immediate);
            audit::Entry e;
            e.action = audit::Action::DrawerOpened;
            e.bill = prefix + QString::number(i);
            audit::journal(*conn, session, e);
            audit::chainBill(*conn, prefix + QString::number(i));
            tx.commit();
        }
    };
    std::thread a(station, QStringLiteral("A"));
    std::thread b(station, QStringLiteral("B"));
    a.join();
    b.join();
    const audit::CheckResult r = audit::check(db());
    EXPECT_TRUE(r.intact) << r.message.toStdString();
    EXPECT_EQ(r.records, 4 * each);
    EXPECT_EQ(journalRows(), 2 * each);
}

FD_INSTANTIATE_BOTH_ENGINES(AuditChain);

} // namespace

namespace {

// The head written beside a backup tells whether the data restored from it is
// the data backed up (stand-alone: the server's data is restored on the server).
TEST(AuditBackup, ARestoreSaysWhetherItContinuesTheBackedUpChain)
{
    fdtest::Venue v(fd::Engine::SQLite);
    v.session().op.rights.fill(QString());
    const auto entry = [&](fd::Db& db) {
        audit::Entry e;
        e.action = audit::Action::DrawerOpened;
        audit::journal(db, v.session(), e);
    };
    entry(v.db());
    entry(v.db());
    const QString folder = v.home().file(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const auto copy = fd::maint::backupDatabase(v.session(), QDir(folder).filePath(QStringLiteral("店")));
    ASSERT_TRUE(copy.ok()) << copy.text().toStdString();
    EXPECT_TRUE(QFile::exists(fd::maint::chainHeadFile(copy->file)));
    entry(v.db());

    // Restored as it was backed up: the chain goes on, one record shorter than before.
    auto r = fd::maint::restoreDatabase(v.session(), copy->file);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->chain, QStringLiteral("还原的数据与备份时的审计链一致。（还原前有3条审计记录，还原后有2条）"));

    // A backup edited after it was made no longer matches its head.
    {
        auto file = fd::Db::openSqlite(copy->file);
        file->exec(QStringLiteral("update 操作日志 set 原金额=:x where 序号=2"), {{QStringLiteral("x"), Money::fromInt(5)}});
    }
    r = fd::maint::restoreDatabase(v.session(), copy->file);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->chain, QStringLiteral("还原的数据与备份时的审计链不一致：第1条记录之后的数据被改动过"));
}

} // namespace
