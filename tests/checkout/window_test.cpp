// "立即结帐F5" and "打印" in the checkout window: the message after the commit, a
// failed posting rolled back and logged with the window kept open, the credit
// question, the receipt before settling.
#include "app/controller.h"
#include "forms/checkout/tjiezhang.h"
#include "support.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace posttest;

namespace {

// Parameterised over the database engine by FD_INSTANTIATE_BOTH_ENGINES at the end. Each test gets
// a fresh venue and a shown Tjiezhang window for table A1, built only after the session settings
// below are in place.
class SettlingWindow : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // When the base setup has already failed fatally, v and w stay null, and gtest does not
        // run the test body.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        fd::Session& r = v->session();
        v->clock.set(Now);
        r.sz.venueType = fd::VenueType::Restaurant;
        r.sz.roundingMode = fd::RoundingMode::HalfUp;
        r.sz.printAfterOpening = fd::PrintOutput::Direct;
        r.sz.printBillAfterOrdering = false;
        setUpVenue(db());
        w = std::make_unique<fd::Tjiezhang>(r);
        // Each time the window emits currentSlotWanted, a second connection of the same engine
        // counts the rows of 消费主表 into backAfter. That connection sees only committed rows, so
        // backAfter tells whether the signal fired and what was committed by then.
        QObject::connect(w.get(), &fd::Tjiezhang::currentSlotWanted, w.get(), [this] {
            // Already committed: another station sees the bill.
            auto other = engine() == fd::Engine::SQLite ? fd::Db::openSqlite(db().location()) : [this] {
                fd::PgParams p = fdtest::pgAdminParams();
                p.database = db().location();
                return fd::Db::openPostgres(p);
            }();
            backAfter << count(*other, u"select count(*) from 消费主表");
        });
        w->tableNo = q(u"A1");
        w->show();
    }
    fd::Db& db() { return v->db(); }
    QLineEdit* edit(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void click(const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    void tick(const char* name) { w->findChild<QCheckBox*>(QString::fromLatin1(name))->click(); }
    // Returns the lines of bug.txt in the venue home, or an empty list when the file cannot be
    // opened. Empty parts are dropped, so a trailing newline adds no entry.
    QStringList bugLog()
    {
        QFile f(v->home().file(q(u"bug.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Dumps five tables in a fixed order. Equal snapshots before and after a click show that the
    // failed posting left no row changed.
    QStringList snapshot()
    {
        QStringList out;
        for (const char16_t* t : {u"消费主表", u"消费详细", u"手牌表", u"店内消费记录", u"会员卡表"})
            out << dump(db(), t);
        return out;
    }
    // Renames a 会员卡表 column with raw SQL. It is called once to make the card's last-used update
    // fail, and once with the names swapped to restore the column.
    void renameLastUsed(const char16_t* from, const char16_t* to)
    {
        db().execRaw(q(u"alter table 会员卡表 rename column ") + q(from) + q(u" to ") + q(to));
    }

    std::unique_ptr<fdtest::Venue> v;
    std::unique_ptr<fd::Tjiezhang> w;
    // Holds one row count per currentSlotWanted emit, as the second connection saw it.
    QList<qlonglong> backAfter;
};

} // namespace

TEST_P(SettlingWindow, AFailedPostingIsRolledBackLoggedOnceAndTheWindowStays)
{
    // A line already in the file must survive, so the failure has to append one line after it
    // rather than rewrite the file.
    fdtest::writeGbkFile(v->home().file(q(u"bug.txt")), q(u"2026-12-01 09:00:00 earlier\n"));
    // Paid from card 8001; the last step, the card's last-used date, will fail.
    tick("CheckBox1");
    edit("Edit11")->setText(q(u"8001"));
    // Edit7 already shows 50 taken from the card. The end of the test checks 会员卡收取 = 50 and a
    // balance of 450 left on card 8001.
    ASSERT_EQ(edit("Edit7")->text(), q(u"50"));
    renameLastUsed(u"最后消费时间", u"上次消费");
    const QStringList before = snapshot();

    v->messages.clear();
    // The first failure happens with no receiver on postingFailed. It must show one message, leave
    // every table as it was, keep the window open and never emit currentSlotWanted.
    click("Button1");
    ASSERT_EQ(v->messages.size(), 1);
    EXPECT_TRUE(v->messages[0].startsWith(q(u"info:结帐信息错误："))) << v->messages[0].toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(backAfter.isEmpty());
    QStringList log = bugLog();
    ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], q(u"2026-12-01 09:00:00 earlier"));
    // The appended line starts with a 19-character timestamp in the form yyyy-MM-dd HH:mm:ss.
    EXPECT_TRUE(QDateTime::fromString(log[1].left(19), q(u"yyyy-MM-dd HH:mm:ss")).isValid()) << log[1].toStdString();

    // With the console's error log wired, the line goes there instead.
    QStringList logged;
    // Once postingFailed has a receiver, the second failure's text reaches it and bug.txt stays at
    // two lines. Both texts name the column as the failing statement spelled it.
    QObject::connect(w.get(), &fd::Tjiezhang::postingFailed, w.get(), [&](const QString& text) { logged << text; });
    click("Button1");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(q(u"最后消费时间"))) << logged[0].toStdString();
    EXPECT_TRUE(log[1].contains(q(u"最后消费时间"))) << log[1].toStdString();
    EXPECT_EQ(bugLog().size(), 2);
    EXPECT_EQ(snapshot(), before);

    // Fixed, the same window settles with the values it kept.
    renameLastUsed(u"上次消费", u"最后消费时间");
    v->messages.clear();
    click("Button1");
    EXPECT_EQ(v->messages, QStringList{q(u"info:结帐完毕！！")});
    // The signal fired exactly once, and by then the other connection already counted the new
    // bill.
    EXPECT_EQ(backAfter, QList<qlonglong>{1});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where 类型='堂食结账' and 会员卡收取=:v"), {{q(u"v"), m(u"50")}})
                  .toLongLong(),
              1);
    EXPECT_EQ(db().scalar(q(u"select count(*) from 会员卡表 where 卡号='8001' and 储值金额=:v"), {{q(u"v"), m(u"450")}})
                  .toLongLong(),
              1);
    EXPECT_EQ(v->capture.documents.size(), 1u); // the receipt, after the commit
}

TEST_P(SettlingWindow, CreditIsAskedAndTheReceiptCanBePrintedFirst)
{
    // Before settling the receipt has no bill number yet.
    click("Button2");
    ASSERT_EQ(v->capture.documents.size(), 1u);
    EXPECT_TRUE(v->capture.documents[0].rows.join(u'\n').contains(q(u"流水号：0")));
    // Printing alone writes no bill row.
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 0);

    tick("CheckBox2"); // 挂单
    v->messages.clear();
    // confirmAnswer is the venue's reply to the next confirm prompt. Declining leaves the window
    // open and writes nothing.
    v->confirmAnswer = false;
    click("Button1");
    EXPECT_EQ(v->messages, QStringList{q(u"confirm:确实要挂帐吗？")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count(db(), u"select count(*) from 消费主表"), 0);

    v->confirmAnswer = true;
    click("Button1");
    // messages was not cleared, so the declined prompt is still first in the list.
    EXPECT_EQ(v->messages, (QStringList{q(u"confirm:确实要挂帐吗？"), q(u"confirm:确实要挂帐吗？"), q(u"info:结帐完毕！！")}));
    EXPECT_FALSE(w->isVisible());
    // The credit bill is stored as 堂食挂单, with 实收 equal to a default Money.
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where 类型='堂食挂单' and 实收=:v"), {{q(u"v"), fd::Money()}})
                  .toLongLong(),
              1);
    // The two documents are the early print and the receipt produced after settling.
    EXPECT_EQ(v->capture.documents.size(), 2u);
}

FD_INSTANTIATE_BOTH_ENGINES(SettlingWindow);
