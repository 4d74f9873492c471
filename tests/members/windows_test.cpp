/*
 * Drives the membership-card windows (customer list, new or edit customer form, recharge window
 * and card query) against a SQLite venue database seeded in SetUp, checking both what each window
 * shows and what it writes. Each test builds a window on the shared test session, sets named child
 * widgets and calls the click handlers directly. It then reads back rows, the message texts caught
 * by the notice hook and the documents caught by the printer capture. The hook returns
 * confirmAnswer, so a test flips that field before a click to answer a confirmation either way.
 */
#include "biz/members/exchange.h"
#include "common/sheet.h"
#include "data/database.h"
#include "data/schema.h"
#include "forms/common/tguadan_mima.h"
#include "forms/common/ui.h"
#include "forms/members/thuiyuanka_banli.h"
#include "forms/members/thuiyuanka_chaxun.h"
#include "forms/members/tkehu_add.h"
#include "forms/members/tkehu_list.h"
#include "support/printers.h"
#include "support/capture.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

// A venue database with two cards and a card type, the session the windows get
// (its clock at 12 Dec 2026 18:30), the receipt layout in the program folder
// and every message recorded.
class CardWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The venue tables must exist before the inserts below.
        fd::ensureSchema(tdb.db(), fd::Store::Venue);
        fd::Db& db = tdb.db();
        // A card type with discount rate 8; the add form copies this rate into its discount field
        // when the type is activated.
        db.exec(q(u"insert into 会员卡类型 (会员卡类型,折扣率) values ('金卡',:r)"), {{q(u"r"), m(u"8")}});
        db.exec(q(u"insert into 服务员列表 (姓名) values ('小李')"));
        // Card 8001 stores 500 against 400 paid, so the stored value may exceed the payment; the
        // recharge and query tests read this 500 back.
        db.exec(q(u"insert into 会员卡表 (卡号,姓名,性别,联系电话,联系地址,会员卡类型,储值金额,支付金额) "
                  u"values ('8001','王芳','女','13800001111','人民路1号','金卡',:b,:p)"),
                {{q(u"b"), m(u"500")}, {q(u"p"), m(u"400")}});
        // Card 8002 has only number, name and phone, with no card type and no amounts.
        db.exec(q(u"insert into 会员卡表 (卡号,姓名,联系电话) values ('8002','李四','13900002222')"));
        // Puts the receipt layout into the temporary home, which becomes the session folder below,
        // so the printing windows find it where the program folder would be.
        QFile::copy(QStringLiteral(FD_SOURCE_DIR "/src/print/templates/") + q(u"会员卡办卡收据.fdt"),
                    home.file(q(u"会员卡办卡收据.fdt")));
        session.session.venueInfo.name = q(u"聚福楼");
        session.session.folder = home.folder();
        // Every message is recorded whatever its kind, in order, so tests index them with
        // messages.value(i), which yields an empty string rather than failing when fewer messages
        // arrived.
        session.session.notices->answer = [this](fd::MessageKind, const QString&, const QString& text) {
            messages << text;
            return confirmAnswer;
        };
    }

    fd::Db& db() { return tdb.db(); }
    Money balanceOf(const char16_t* card)
    {
        return Money::fromVariant(
            db().scalar(q(u"select 储值金额 from 会员卡表 where 卡号=:c"), {{q(u"c"), q(card)}}));
    }
    qlonglong count(const char16_t* sql) { return db().scalar(q(sql)).toLongLong(); }
    // Looks a widget up by object name; EXPECT_NE is used because gtest's ASSERT macros cannot
    // appear in a function returning a value, so a missing widget reports its name and still
    // returns null.
    template <class T> static T* child(QObject& w, const char16_t* name)
    {
        T* c = w.findChild<T*>(q(name));
        EXPECT_NE(c, nullptr) << QString::fromUtf16(name).toStdString();
        return c;
    }

    // Members are built in declaration order: the database before the session that wraps it, and
    // the session before the printer capture that hooks it, so this order must stay.
    fdtest::TempHome home;
    fdtest::TestDb tdb{fd::Engine::SQLite};
    fdtest::DbSession session{tdb.db()};
    fdtest::Capture printers{session};
    QStringList messages;
    // True by default, so confirmations are accepted unless a test says otherwise.
    bool confirmAnswer = true;
};

TEST_F(CardWindows, ChooserHandsTheCustomerToItsCallerOnlyInPickMode)
{
    fd::Tkehu_list list(session);
    list.show();
    ASSERT_EQ(list.rowCount(), 2);
    // Both seeded cards match the default query.
    EXPECT_EQ(child<QLabel>(list, u"Label5")->text(), q(u"查询结果：共有2条记录符合查询条件"));
    QSignalSpy picked(&list, &fd::Tkehu_list::customerPicked);
    ASSERT_TRUE(list.selectCustomer(mb::findCard(db(), q(u"8001"))->id));

    // From the menu: a double-click does nothing.
    list.DBGrid1DblClick();
    // With pickMode empty, as when opened from the menu, a double-click neither emits nor hides
    // the list.
    EXPECT_EQ(picked.count(), 0);
    EXPECT_TRUE(list.isVisible());

    // modeKept says whether the list still holds its pickMode after a pick; the sale modes clear
    // it, the booking and points-exchange modes keep it.
    struct Case {
        const char16_t* mode;
        bool modeKept;
    } cases[] = {{u"手工预定", true}, {u"销售", false}, {u"销售2", false}, {u"积分兑换", true}};
    for (const Case& k : cases) {
        // Each pick hides the list, so it is shown again before the next case.
        list.show();
        list.pickMode = q(k.mode);
        list.selectCustomer(mb::findCard(db(), q(u"8001"))->id);
        list.DBGrid1DblClick();
        ASSERT_EQ(picked.count(), 1) << q(k.mode).toStdString();
        // takeFirst removes the recorded emission, so the count is back to zero and the next case
        // can again expect exactly one.
        const QList<QVariant> args = picked.takeFirst();
        EXPECT_EQ(args[0].toString(), q(k.mode));
        const auto c = args[1].value<mb::Customer>();
        EXPECT_EQ(c.name, q(u"王芳"));
        EXPECT_EQ(c.phone, q(u"13800001111"));
        EXPECT_EQ(c.address, q(u"人民路1号"));
        // Each pick passes the mode back as the signal's first argument and the full customer as
        // the second.
        EXPECT_EQ(list.pickMode.isEmpty(), !k.modeKept);
        EXPECT_FALSE(list.isVisible());
    }
}

TEST_F(CardWindows, ListSearchesDeletesIntoTheLogAndImports)
{
    fd::Tkehu_list list(session);
    list.show();
    // Filtering on the name fragment leaves only 8002.
    child<QComboBox>(list, u"ComboBox3")->setCurrentText(q(u"李"));
    list.Button5Click();
    EXPECT_EQ(list.rowCount(), 1);
    ASSERT_EQ(list.currentCustomer()->cardNo, q(u"8002"));

    // A refused confirmation must leave both cards in place.
    confirmAnswer = false;
    list.Button4Click();
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 2);
    confirmAnswer = true;
    list.Button4Click();
    EXPECT_EQ(messages.last(), q(u"确实要删除吗？"));
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 1);
    // The confirmed delete removes the card row and writes one row into the deletion log, and the
    // list reloads to the one remaining card.
    EXPECT_EQ(count(u"select count(*) from 会员卡删除记录 where 卡号='8002'"), 1);
    EXPECT_EQ(list.rowCount(), 1);

    const QString path = home.file(q(u"导入.xlsx"));
    // Columns follow importColumns; the tenth holds the card number, so 9001 is new while 8001
    // already exists.
    fd::sheet::write(path, q(u"客户"), mb::importColumns(),
                     {{q(u"张三"), q(u"1"), {}, {}, q(u"东路"), {}, {}, {}, {}, q(u"9001")},
                      {q(u"王芳"), q(u"2"), {}, {}, q(u"西路"), {}, {}, {}, {}, q(u"8001")}});
    list.importFile(path);
    // Existing numbers are skipped and listed in the final message; the list then shows 8001 and
    // the imported 9001, since 8002 was deleted.
    EXPECT_EQ(messages.last(), q(u"导入完毕，共导入1条客户资料\n以下卡号已经存在，没有导入：8001"));
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(CardWindows, TemplateIsOfferedFromTheProgramFolder)
{
    fd::Tkehu_list list(session);
    QString opened;
    // The signal reaches the lambda synchronously on a direct connection, so opened is set before
    // Button7Click returns.
    QObject::connect(&list, &fd::Tkehu_list::fileToOpen, &list, [&opened](const QString& p) { opened = p; });
    list.Button7Click();
    // The format explanation is shown first, then the template path in the program folder is
    // offered, and the written file's first row is the column header list.
    EXPECT_TRUE(messages.value(0).startsWith(q(u"导入的excel文件格式如以下的例子")));
    EXPECT_EQ(opened, home.file(q(mb::TemplateFile)));
    EXPECT_EQ(fd::sheet::read(opened).at(0), mb::importColumns());
}

TEST_F(CardWindows, NewCustomerFormTakesThePaymentAndPrintsTheReceipt)
{
    fd::Tkehu_add form(session);
    mb::Customer fresh;
    // Birth date is set before setCustomer so the form loads it with the rest.
    fresh.birthDate = QDate(1990, 5, 17);
    form.setCustomer(fresh);
    form.show();
    auto set = [&](const char16_t* name, const char16_t* text) {
        child<QLineEdit>(form, name)->setText(q(text));
    };
    set(u"卡号", u"8003");
    set(u"姓名", u"赵六");
    auto* type = child<QComboBox>(form, u"会员卡类型");
    type->setCurrentText(q(u"金卡"));
    // Qt emits textActivated only on a user choice, never on setCurrentText, so the test emits it
    // by hand to trigger the rate lookup.
    emit type->textActivated(q(u"金卡"));
    EXPECT_EQ(child<QLineEdit>(form, u"折扣率")->text(), q(u"8"));
    auto* paid = child<QLineEdit>(form, u"Edit1");
    paid->setText(q(u"300"));
    // textEdited is likewise emitted only for user typing, not setText; on it the form copies the
    // payment into the stored amount.
    emit paid->textEdited(q(u"300"));
    EXPECT_EQ(child<QLineEdit>(form, u"储值金额")->text(), q(u"300"));
    set(u"储值金额", u"350"); // a bonus
    child<QCheckBox>(form, u"CheckBox1")->setChecked(true);

    // Phone is checked first, and the form stays open on any refusal.
    form.Button1Click(); // no phone yet
    EXPECT_EQ(messages.value(0), q(mb::PhoneMissing));
    EXPECT_TRUE(form.isVisible());
    set(u"联系电话", u"13700003333");
    set(u"Edit1", u"三百");
    form.Button1Click();
    // A non-numeric payment is refused and no card row is written.
    EXPECT_EQ(messages.value(1), q(u"支付金额必须是数字！！"));
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 2);

    set(u"Edit1", u"300");
    form.Button1Click();
    EXPECT_FALSE(form.isVisible());
    // The balance is the credited 350, not the paid 300, and one sale row of the issuing type is
    // recorded.
    EXPECT_EQ(balanceOf(u"8003"), m(u"350"));
    EXPECT_EQ(count(u"select count(*) from 消费主表 where 类型='会员卡办理'"), 1);
    ASSERT_EQ(printers.documents.size(), 1u);
    // With CheckBox1 ticked the receipt goes to preview; its rows carry venue, card, type, name,
    // both amounts and the session clock's time.
    EXPECT_TRUE(printers.documents[0].preview);
    const QString receipt = printers.documents[0].rows.join(u'\n');
    for (const char16_t* expected : {u"聚福楼", u"8003", u"金卡", u"赵六", u"300", u"350", u"2026-12-12 18:30:00"})
        EXPECT_TRUE(receipt.contains(q(expected))) << q(expected).toStdString() << "\n" << receipt.toStdString();
}

TEST_F(CardWindows, EditingFormRefusesAHeldCardAndLeavesMoneyAlone)
{
    fd::Tkehu_add form(session);
    // In edit mode the payment and balance fields are disabled, so editing cannot change money.
    form.editingExisting = 1;
    form.setCustomer(*mb::findCard(db(), q(u"8002")));
    form.show();
    EXPECT_FALSE(child<QLineEdit>(form, u"Edit1")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(form, u"储值金额")->isEnabled());
    // Moving the customer to a number held by another card is refused and nothing is written.
    child<QLineEdit>(form, u"卡号")->setText(q(u"8001"));
    form.Button1Click();
    EXPECT_EQ(messages.value(0), q(mb::CardExists));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(count(u"select count(*) from 会员卡表 where 卡号='8001'"), 1);
}

TEST_F(CardWindows, RechargeNeedsTheAdministratorAndClearsTheCardAfterwards)
{
    // The administrator's answer, as the test sets it.
    struct Prompt : fd::AdministratorPrompt {
        // Stands in for the administrator password check; the test decides the answer through
        // grant.
        bool askAdministrator() override { return grant; }
        bool grant = false;
    } prompt;
    // An alias so the test can flip the answer after the window holds the prompt.
    bool& grant = prompt.grant;
    fd::Thuiyuanka_banli w(session, &prompt);
    w.show();
    auto* cardNo = child<QLineEdit>(w, u"Edit5");
    // Lookup refuses an empty number, then an unknown one, then fills balance and name for 8001.
    w.Button3Click();
    EXPECT_EQ(messages.value(0), q(u"请输入卡号"));
    cardNo->setText(q(u"8009"));
    w.Button3Click();
    EXPECT_EQ(messages.value(1), q(u"没有该卡信息！！"));
    cardNo->setText(q(u"8001"));
    w.Button3Click();
    EXPECT_EQ(child<QLineEdit>(w, u"Edit9")->text(), q(u"500"));
    EXPECT_EQ(child<QLineEdit>(w, u"Edit1")->text(), q(u"王芳"));
    auto* paid = child<QLineEdit>(w, u"Edit8");
    paid->setText(q(u"100"));
    emit paid->textEdited(q(u"100"));
    auto* credited = child<QLineEdit>(w, u"Edit2");
    // Typing the payment copies it to the credited field, which the test then raises to 120.
    EXPECT_EQ(credited->text(), q(u"100"));
    credited->setText(q(u"120"));
    child<QCheckBox>(w, u"CheckBox1")->setChecked(true);

    // A refused administrator check writes nothing; the balance stays 500.
    w.Button4Click();
    EXPECT_EQ(messages.value(2), q(u"管理密码不正确！！"));
    EXPECT_EQ(balanceOf(u"8001"), m(u"500"));

    // Another workstation's payment in between is kept.
    db().exec(q(u"update 会员卡表 set 储值金额=:b where 卡号='8001'"), {{q(u"b"), m(u"450")}});
    grant = true;
    QSignalSpy recharged(&w, &fd::Thuiyuanka_banli::recharged);
    // The credit is added to the balance stored now, not to the 500 shown: 450 + 120 = 570, and
    // the signal's second argument carries that new balance.
    w.Button4Click();
    EXPECT_EQ(messages.value(3), q(u"储值完毕！！"));
    EXPECT_EQ(balanceOf(u"8001"), m(u"570"));
    ASSERT_EQ(recharged.count(), 1);
    EXPECT_EQ(recharged.at(0).at(1).value<Money>(), m(u"570"));
    EXPECT_EQ(count(u"select count(*) from 消费主表 where 类型='会员卡充值'"), 1);
    // After a recharge the card number stays but the shown balance is cleared, and the receipt
    // shows the credited 120.
    EXPECT_EQ(cardNo->text(), q(u"8001"));
    EXPECT_TRUE(child<QLineEdit>(w, u"Edit9")->text().isEmpty());
    ASSERT_EQ(printers.documents.size(), 1u);
    EXPECT_TRUE(printers.documents[0].rows.join(u'\n').contains(q(u"120")));

    // A second 确定 without a new lookup finds no card.
    paid->setText(q(u"10"));
    credited->setText(q(u"10"));
    // The window forgets the looked-up card after a recharge, so this attempt is refused and the
    // balance stays 570.
    w.Button4Click();
    EXPECT_EQ(messages.value(4), q(u"没有该卡信息！！"));
    EXPECT_EQ(balanceOf(u"8001"), m(u"570"));
}

TEST_F(CardWindows, CardQueryShowsTheCardTheIssuingAndTheDeletionLog)
{
    // Deleting 8002 first puts one entry in the deletion log and removes it from the card table.
    ASSERT_TRUE(mb::deleteCustomer(session, mb::findCard(db(), q(u"8002"))->id).ok());
    fd::Thuiyuanka_chaxun w(session);
    w.show();
    child<QLineEdit>(w, u"Edit1")->setText(q(u"8001"));
    w.Button1Click();
    EXPECT_EQ(child<QLineEdit>(w, u"Edit5")->text(), q(u"500"));
    child<QLineEdit>(w, u"Edit1")->setText(q(u"8002"));
    w.Button1Click();
    // A deleted card is reported as unknown.
    EXPECT_EQ(messages.value(0), q(u"没有该会员卡信息！！"));

    // RadioButton4 selects the deletion log; with today's default range it shows the single entry
    // made above.
    child<QRadioButton>(w, u"RadioButton4")->setChecked(true);
    w.Button3Click();
    auto* deleted = child<QTableView>(w, u"DBGrid4");
    EXPECT_EQ(deleted->model()->rowCount(), 1); // today, from today to today
}

} // namespace
