/*
 * Drives the member points windows on a SQLite venue: the exchange and its query, editing and
 * deleting stored goods, batch follow-ups and reminder settings, then the main menu commands and
 * the reminders shown at start. The fixture answers every notice through notices->answer,
 * recording the text in messages and replying with answer. Tests therefore read the last message
 * and decide confirmations by setting answer. Button handlers are called directly, and controls
 * are found by objectName through child(). Members 1203 (金卡, 100 points) and 5512 (5 points) exist
 * in every test.
 */
#include "app/controller.h"
#include "biz/members/followups.h"
#include "data/database.h"
#include "data/schema.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/members/tfcuncha_add.h"
#include "forms/members/tfcuncha_guanli.h"
#include "forms/members/tfhuifang_chaxun.h"
#include "forms/members/tfjifen_duihuan.h"
#include "forms/members/tfjifen_duihuan_chaxun.h"
#include "forms/members/tfkehu_huifang.h"
#include "forms/members/tshengri_tixing.h"
#include "forms/members/ttixing_shezhi.h"
#include "forms/members/tweixiaofei_tx.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

class PointsWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        fd::ensureSchema(db(), fd::Store::Venue);
        session.session.folder = home.folder();
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,当前积分,会员卡类型) values ('1203','O''Brien',:p,'金卡')"),
                  {{q(u"p"), m(u"100")}});
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,当前积分) values ('5512','李四',:p)"), {{q(u"p"), m(u"5")}});
        session.session.notices->answer = [this](fd::MessageKind, const QString&, const QString& text) {
            messages << text;
            return answer;
        };
    }
    fd::Db& db() { return tdb.db(); }
    template <class T> static T* child(QObject& w, const char16_t* name)
    {
        T* c = w.findChild<T*>(q(name));
        // A missing child marks the test as failed and returns null.
        EXPECT_NE(c, nullptr) << q(name).toStdString();
        return c;
    }
    Money points(const char16_t* card)
    {
        return Money::fromVariant(db().scalar(q(u"select 当前积分 from 会员卡表 where 卡号=:c"), {{q(u"c"), q(card)}}));
    }
    qlonglong count(const char16_t* sql) { return db().scalar(q(sql)).toLongLong(); }

    fdtest::TempHome home;
    // Members are built in declaration order, so tdb exists before session is built from it.
    fdtest::TestDb tdb{fd::Engine::SQLite};
    fdtest::DbSession session{tdb.db()};
    QStringList messages;
    bool answer = true;
};

TEST_F(PointsWindows, ExchangeFindsTheMemberAndTakesThePoints)
{
    fd::TFjifen_duihuan w(session);
    w.show();
    // Label14 shows 无 while no member is chosen.
    EXPECT_EQ(child<QLabel>(w, u"Label14")->text(), q(u"无"));
    QStringList lists;
    QObject::connect(&w, &fd::TFjifen_duihuan::customerListRequested, [&](const QString& no) { lists << no; });

    // Part of two numbers: the list is asked for, with what was typed.
    child<QLineEdit>(w, u"Edit3")->setText(q(u"12"));
    // 12 matches two cards, so the window emits customerListRequested with the typed text and
    // reports TooManyMembers.
    w.Button7Click();
    EXPECT_EQ(lists, QStringList{q(u"12")});
    EXPECT_EQ(messages.takeLast(), q(mb::TooManyMembers));

    // No member identified, a number that is none: refused, nothing written.
    child<QLineEdit>(w, u"Edit1")->setText(q(u"10"));
    // With no member chosen yet, exchanging 10 is refused with NoMember.
    w.Button1Click();
    EXPECT_EQ(messages.takeLast(), q(mb::NoMember));
    child<QLineEdit>(w, u"Edit3")->setText(q(u"120"));
    // 120 matches only 1203, so the field is completed and Edit7 shows its 100 points.
    w.Button7Click();
    EXPECT_EQ(child<QLineEdit>(w, u"Edit3")->text(), q(u"1203"));
    EXPECT_EQ(child<QLineEdit>(w, u"Edit7")->text(), q(u"100"));
    // Points that are not a number are refused; nothing is written and the window stays open.
    child<QLineEdit>(w, u"Edit1")->setText(q(u"十"));
    w.Button1Click();
    EXPECT_EQ(count(u"select count(*) from 积分兑换记录"), 0);
    EXPECT_TRUE(w.isVisible());

    child<QLineEdit>(w, u"Edit1")->setText(q(u"130"));
    child<QLineEdit>(w, u"Edit5")->setText(q(u"茶壶"));
    // 130 against 100 points succeeds and leaves -30; the window closes after 录入完毕.
    w.Button1Click();
    EXPECT_EQ(messages.takeLast(), q(u"录入完毕"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(points(u"1203"), m(u"-30"));
    EXPECT_EQ(db().scalar(q(u"select 客户姓名 from 积分兑换记录")).toString(), q(u"O'Brien"));

    fd::TFjifen_duihuan_chaxun query(session);
    query.show();
    EXPECT_EQ(query.rowCount(), 0); // empty until asked
    // Ticking CheckBox1 and querying lists the one exchange.
    child<QCheckBox>(query, u"CheckBox1")->setChecked(true);
    query.Button1Click();
    EXPECT_EQ(query.rowCount(), 1);
}

TEST_F(PointsWindows, StoredGoodsEditedAndGivenBackOnlyWhenConfirmed)
{
    for (const auto& [name, initials] : {std::pair{u"铁观音", u"tgy"}, std::pair{u"铁观音王", u"tgyw"}})
        db().exec(q(u"insert into 服务项目 (项目名称,项目拼音) values (:n,:p)"), {{q(u"n"), q(name)}, {q(u"p"), q(initials)}});
    // An editor for a new lot; entering initials in DBEdit5 replaces them with the matching goods
    // name.
    fd::TFcuncha_add editor(session, {});
    child<QLineEdit>(editor, u"DBEdit5")->setText(q(u"tgy"));
    editor.DBEdit5Enter(); // the exact initials win over the longer ones
    EXPECT_EQ(child<QLineEdit>(editor, u"DBEdit5")->text(), q(u"铁观音"));
    // The first card containing 1203 becomes the lot's customer before Button2 saves.
    editor.setCustomer(*mb::cardsContaining(db(), q(u"1203")).begin());
    editor.Button2Click();
    EXPECT_EQ(count(u"select count(*) from 存茶管理"), 1);
    EXPECT_EQ(db().scalar(q(u"select 客户姓名 from 存茶管理")).toString(), q(u"O'Brien"));

    fd::TFcuncha_guanli list(session);
    list.show();
    ASSERT_EQ(list.rowCount(), 1);
    ASSERT_TRUE(list.selectRow(0));
    // With answer false the confirmation is declined and the row stays; with true the lot leaves
    // both the view and the table.
    answer = false;
    list.N2Click();
    EXPECT_EQ(messages.takeLast(), q(u"确实要删除吗？"));
    EXPECT_EQ(list.rowCount(), 1);
    answer = true;
    list.N2Click();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(count(u"select count(*) from 存茶管理"), 0);
}

TEST_F(PointsWindows, FollowUpsMoveAndRecordTheChosenCustomers)
{
    fd::TFkehu_huifang w(session);
    w.show();
    auto* left = child<QTableView>(w, u"ListView1");
    auto* right = child<QTableView>(w, u"ListView2");
    auto* lm = qobject_cast<QStandardItemModel*>(left->model());
    auto* rm = qobject_cast<QStandardItemModel*>(right->model());
    // Checks the row whose column 2 holds the name and unchecks the others; column 1 holds the
    // card.
    const auto tick = [](QStandardItemModel* model, const QString& name) {
        for (int r = 0; r < model->rowCount(); ++r)
            model->item(r, 0)->setCheckState(model->item(r, 2)->text() == name ? Qt::Checked : Qt::Unchecked);
    };
    ASSERT_EQ(lm->rowCount(), 2);
    tick(lm, q(u"O'Brien"));
    // Button2 moves ticked rows to the right list and Button3 moves them back; after moving back,
    // the left list still holds both members.
    w.Button2Click();
    ASSERT_EQ(rm->rowCount(), 1);
    tick(rm, q(u"O'Brien"));
    w.Button3Click();
    ASSERT_EQ(rm->rowCount(), 0);
    ASSERT_EQ(lm->rowCount(), 2);
    tick(lm, q(u"O'Brien"));
    w.Button2Click();
    ASSERT_EQ(rm->rowCount(), 1);
    EXPECT_EQ(rm->item(0, 1)->text(), q(u"1203"));
    EXPECT_EQ(rm->item(0, 2)->text(), q(u"O'Brien"));
    w.Button4Click(); // nobody named as caller
    EXPECT_EQ(messages.takeLast(), q(mb::CallerMissing));
    EXPECT_EQ(count(u"select count(*) from 回访记录"), 0);
    // Naming 小张 in the editable ComboBox2 lets the batch record go through.
    child<QComboBox>(w, u"ComboBox2")->setEditText(q(u"小张"));
    w.Button4Click();
    EXPECT_EQ(messages.takeLast(), q(u"成批回访录入完毕"));
    EXPECT_EQ(db().scalar(q(u"select 客户姓名 from 回访记录")).toString(), q(u"O'Brien"));
}

TEST_F(PointsWindows, SettingsRefuseDaysThatAreNoNumber)
{
    fd::Ttixing_shezhi w(session);
    w.show();
    child<QCheckBox>(w, u"CheckBox1")->setChecked(true);
    // 七 is not a number, so it is refused with DaysOutOfRange and birthdays stay switched off.
    child<QLineEdit>(w, u"Edit1")->setText(q(u"七"));
    w.Button1Click();
    EXPECT_EQ(messages.takeLast(), q(mb::DaysOutOfRange));
    EXPECT_FALSE(mb::reminderSettings(db()).birthdays);
    child<QLineEdit>(w, u"Edit1")->setText(q(u"7"));
    w.Button1Click();
    EXPECT_EQ(messages.takeLast(), q(u"提醒设置完毕！！"));
    EXPECT_TRUE(mb::reminderSettings(db()).birthdays);
}

// The window a command shows modally (closed again at once), by objectName.
QString shownBy(const std::function<void()>& trigger)
{
    QString shown;
    // The zero-delay timer fires inside the modal dialog's event loop after trigger() has opened
    // the dialog; if no modal widget is shown, the result stays empty.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    trigger();
    return shown;
}

TEST(PointsCommands, MenusOpenTheWindowsAndRemindersFollowTheSwitches)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    main.ensureSecondaryWindows();
    // Each menu command paired with the objectName of the window it must show.
    const std::pair<const char*, const char*> cases[] = {
        {"N16", "TFjifen_duihuan"}, {"N18", "TFjifen_duihuan_chaxun"}, {"N2", "TFcuncha_guanli"},
        {"N34", "TFkehu_huifang"},  {"N33", "TFhuifang_chaxun"},       {"N6", "Ttixing_shezhi"},
    };
    for (const auto& [command, window] : cases)
        EXPECT_EQ(shownBy([&] { main.command(QString::fromLatin1(command))->trigger(); }).toStdString(), window)
            << command;

    // A member whose birthday is today and who never came.
    const QDate today = v.session().clock().today();
    // 生日2 holds MM-dd of the session's today, so the birthday reminder has an entry. No 最后消费时间 is
    // set, so the member also counts as never visited.
    v.db().exec(q(u"insert into 会员卡表 (卡号,姓名,生日2) values ('8001','寿星',:md)"),
                {{q(u"md"), today.toString(QStringLiteral("MM-dd"))}});
    struct Case {
        bool birthdays, noVisit;
    };
    // All four switch combinations: because this member qualifies for both lists, each reminder
    // window shows exactly when its switch is on.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        app.birthdayReminder().hide();
        app.noVisitReminder().hide();
        ASSERT_TRUE(mb::saveReminderSettings(v.session(), {c.birthdays, 3, c.noVisit, 30}).ok());
        app.showReminders();
        EXPECT_EQ(app.birthdayReminder().isVisible(), c.birthdays);
        EXPECT_EQ(app.noVisitReminder().isVisible(), c.noVisit);
    }
    // The title comes from noVisitCaption with the saved 30 days.
    EXPECT_EQ(app.noVisitReminder().windowTitle(), q(u"30天未消费客户列表"));

    // Switched on but nothing to remind of: nothing shown.
    v.db().exec(q(u"delete from 会员卡表"));
    app.birthdayReminder().hide();
    app.noVisitReminder().hide();
    app.showReminders();
    EXPECT_FALSE(app.birthdayReminder().isVisible());
    EXPECT_FALSE(app.noVisitReminder().isVisible());
}

} // namespace
