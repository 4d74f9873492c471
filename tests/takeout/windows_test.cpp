// The takeout windows: the commands that open them, a ticket saved from the
// window, the desk's colours and refusals, payments and the batch summary.
#include "app/controller.h"
#include "biz/takeout/payment.h"
#include "forms/console/tmain.h"
#include "forms/takeout/tfdingdan_xiugai.h"
#include "forms/takeout/tfkuaican_waimai.h"
#include "forms/takeout/tfshoukuan_chengpi.h"
#include "forms/takeout/tfwaimai_dingdan_shanchu_rizhi.h"
#include "forms/takeout/tpeisongyuan_list.h"
#include "forms/takeout/tshoukuan.h"
#include "forms/takeout/txiaoshou.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace totest;
using fd::Money;

namespace {

// The window a command shows modally (closed again at once), by objectName.
QString shownBy(const std::function<void()>& trigger)
{
    QString shown;
    // The zero timer fires inside the modal loop the trigger starts. It records the active modal
    // window's name and closes it so trigger() returns. If nothing modal is active then, the name
    // stays empty.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    trigger();
    return shown;
}

// One SQLite venue per test with the small menu, direct printing after saving and 76 as the
// receipt width.
class TakeoutWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpMenu(v.db());
        v.session().sz.printAfterOpening = fd::PrintOutput::Direct;
        v.session().sz.receiptWidth = 76;
    }
    fd::Db& db() { return v.db(); }
    // Saves a takeout order of one 米饭 at the given price, so its due equals `due`; `paid` decides
    // whether it is saved paid. On failure the error is recorded and an empty order number is
    // returned.
    QString order(bool paid, const char16_t* due)
    {
        fd::takeout::NewOrder o = threeLines();
        o.paidInCash = paid;
        o.lines = {line(u"米饭", due, u"1")};
        auto r = fd::takeout::newOrder(v.session(), o);
        EXPECT_TRUE(r.ok());
        return r.ok() ? r->orderNo : QString();
    }
    // Adds the menu item of that name to the ticket as a double-click does.
    static void pick(fd::TakeoutEntry& w, const QString& caption)
    {
        // An ASSERT here leaves pick, not the calling test.
        const auto found = w.ListView1->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        w.ListView1->setCurrentItem(found.front());
        w.addCurrentItem();
    }

    fdtest::Venue v{fd::Engine::SQLite};
};

} // namespace

TEST_F(TakeoutWindows, CommandsOpenTheTakeoutWindows)
{
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    main.ensureSecondaryWindows();
    struct Case {
        const char* command;
        bool toolButton;
        const char* window;
    } cases[] = {
        {"ToolButton7", true, "Txiaoshou"},  {"ToolButton2", true, "TFkuaican_waimai"},
        {"N56", false, "TFkuaican_waimai"},  {"N15", false, "TFwaimai_dingdan_shanchu_rizhi"},
        {"N57", false, "Tpeisongyuan_list"},
    };
    // Each command is fired by clicking its tool button or triggering its menu action, and the
    // modal window it shows is compared by objectName.
    for (const Case& k : cases) {
        const QString name = QString::fromLatin1(k.command);
        const QString shown = shownBy([&] {
            if (k.toolButton)
                main.toolButton(name)->click();
            else
                main.command(name)->trigger();
        });
        EXPECT_EQ(shown.toStdString(), k.window) << k.command;
    }
    EXPECT_EQ(shownBy([&] { main.hotKey(Qt::Key_F2); }), q(u"Txiaoshou"));

    // A caller's number opens the ticket on the known customer.
    db().exec(q(u"insert into 会员卡表 (姓名, 联系电话, 联系地址) values ('王五', '02088886666', '北京路')"));
    QString name;
    // The timer runs inside the ticket's modal loop. It reads the customer name filled in for the
    // caller's number, then closes the ticket.
    QTimer::singleShot(0, [&] {
        name = app.takeoutTicket().Edit2->text();
        app.takeoutTicket().close();
    });
    app.openTakeoutTicketFor(q(u"02088886666"));
    EXPECT_EQ(name, q(u"王五"));
}

TEST_F(TakeoutWindows, ADishBeyondItsEstimateIsRefusedInTheWindow)
{
    // An estimate of 0 for 水煮鱼 makes any order of it exceed what remains.
    db().exec(q(u"update 服务项目 set 当前库存=0 where 项目名称='水煮鱼'"));
    fd::Txiaoshou w(v.session());
    w.show();
    pick(w, q(u"米饭-2元"));
    pick(w, q(u"水煮鱼-48元"));
    w.Edit1->setText(q(u"13800001111"));
    w.Edit2->setText(q(u"张三"));
    w.BitBtn1Click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:水煮鱼估清数量不足（剩余0），请在 库存管理→菜品估清 中设置")});
    // The refusal writes nothing: neither the order nor the customer record.
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 0);
    EXPECT_EQ(count(db(), q(u"select count(*) from 会员卡表")), 0);
    EXPECT_TRUE(w.BitBtn1->isEnabled()); // the cashier takes the dish off and saves again
}

TEST_F(TakeoutWindows, ATicketIsSavedFromTheWindowAndPrinted)
{
    fd::Txiaoshou w(v.session());
    w.show();
    EXPECT_EQ(w.Label1->text(), q(u"空"));
    EXPECT_FALSE(w.Label3->text().isEmpty());
    // The delivery time defaults to the clock's now plus 1800 seconds, i.e. 30 minutes.
    EXPECT_EQ(w.Edit3->text(), v.clock.now().addSecs(1800).toString(q(u"yyyy-MM-dd HH:mm:ss")));
    pick(w, q(u"啤酒-8元"));
    pick(w, q(u"水煮鱼-48元"));
    w.Edit5->setText(q(u"9"));
    w.Edit6->setText(q(u"2"));
    // setText does not emit textEdited, so the signal is raised by hand to recompute the total in
    // Label2.
    w.Edit5->textEdited(q(u"9"));
    EXPECT_EQ(w.Label2->text(), q(u"48.4")); // 56 × 0.9 − 2

    // Refusals and text that is no number write nothing.
    w.BitBtn1Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:客户电话不能空！！"));
    w.Edit1->setText(q(u"13800001111"));
    // A reduction that is not a number refuses the save with one message and writes nothing.
    w.Edit6->setText(q(u"两元"));
    w.BitBtn1Click();
    EXPECT_EQ(v.messages.size(), 1);
    v.messages.clear();
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 0);
    EXPECT_TRUE(w.BitBtn1->isEnabled());

    w.Edit6->setText(q(u"2"));
    w.Edit2->setText(q(u"张三"));
    w.CheckBox1->setChecked(true);
    w.BitBtn1Click();
    EXPECT_EQ(v.messages, QStringList{q(u"info:订单录入完毕！！")});
    // After a save, the save button and entry panels are disabled, so the same ticket cannot be
    // saved twice.
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.GroupBox2->isEnabled());
    EXPECT_FALSE(w.Panel1->isEnabled());
    EXPECT_NE(w.Label1->text(), q(u"空"));
    EXPECT_EQ(db().scalar(q(u"select 类型 from 消费主表")).toString(), q(u"外卖结账"));
    EXPECT_EQ(Money::fromVariant(db().scalar(q(u"select 应收 from 消费主表"))), m(u"48.4"));
    ASSERT_EQ(v.capture.documents.size(), 1u);
    EXPECT_TRUE(v.capture.documents.front().rows.join(u'\n').contains(w.savedOrderNo()));

    // F1 again saves nothing more; the next showing is a new order.
    w.BitBtn1Click();
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);
    // Hiding and showing again starts an empty new order.
    w.hide();
    w.show();
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_TRUE(w.lines().empty());
    EXPECT_EQ(w.Label1->text(), q(u"空"));
}

TEST_F(TakeoutWindows, TheDeskPaintsByStateAndRefusesWhatCannotBeDone)
{
    const QString paid = order(true, u"20");
    const QString unpaid = order(false, u"30");
    fd::TFkuaican_waimai desk(v.session(), nullptr);
    desk.show();
    ASSERT_EQ(desk.orders().size(), 2u);
    auto* model = static_cast<QStandardItemModel*>(desk.DBGrid1->model());
    // The paid and unpaid orders are painted with different backgrounds.
    EXPECT_EQ(model->item(0)->background().color(), QColor(0xFF, 0xFF, 0xAA));
    EXPECT_EQ(model->item(1)->background().color(), QColor(0xA6, 0xCA, 0xF0));

    ASSERT_TRUE(desk.selectOrder(paid));
    // Collecting on an order already paid is refused.
    desk.Button2Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:已经收款完毕，不能再收款了"));

    // Without "帐单删除" and no administrator to ask, a paid order stays.
    v.session().op.rights[1] = q(u"1111011111");
    // Deleting the paid order without the right leaves both orders in place.
    desk.Button5Click();
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 2);
    // The confirmation is answered no first, then yes, and only the yes deletes.
    v.confirmAnswer = false;
    ASSERT_TRUE(desk.selectOrder(unpaid));
    desk.Button5Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"confirm:确实要删除该外卖订单吗？"));
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 2);
    v.confirmAnswer = true;
    desk.Button5Click();
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表")), 1);
    EXPECT_EQ(desk.orders().size(), 1u);

    // "所有订单" of one day lists that day's orders only.
    desk.RadioButton2->setChecked(true);
    desk.DateTimePicker1->setDate(v.clock.today().addDays(1));
    desk.DateTimePicker2->setDate(v.clock.today().addDays(1));
    desk.Button4Click();
    EXPECT_TRUE(desk.orders().empty());
}

TEST_F(TakeoutWindows, PaymentAndBatchWindows)
{
    const QString no = order(false, u"70");
    fd::Tshoukuan pay(v.session());
    // The order number is set before show, which then puts the due, 70, into Edit3.
    pay.liushuihao = no;
    pay.show();
    EXPECT_EQ(pay.Edit3->text(), q(u"70"));
    // 60 against 70 due is refused as a mismatch.
    pay.Edit4->setText(q(u"60"));
    pay.Button1Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:联合结账金额与应付金额不等"));
    // Text that is no number is refused with a message before any confirmation is asked.
    pay.Edit4->setText(q(u"abc"));
    pay.Button1Click();
    EXPECT_FALSE(v.messages.takeLast().startsWith(q(u"confirm:"))); // said before asking
    pay.Edit4->setText(q(u"70"));
    pay.Button1Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:收取完毕！！"));
    EXPECT_EQ(db().scalar(q(u"select 类型 from 消费主表")).toString(), q(u"外卖结账"));

    // Three unpaid orders worth 20 + 30 + 50 = 100, the total the summary shows once all are
    // ticked.
    std::vector<QString> batch = {order(false, u"20"), order(false, u"30"), order(false, u"50")};
    fd::TFshoukuan_chengpi w(v.session());
    w.show();
    w.CheckBox1->setChecked(false);
    w.Button1Click();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(w.Label1->text(), q(u"共0份订单，总金额：0元"));
    w.CheckBox3->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to tick every row and
    // recount.
    w.CheckBox3Click();
    EXPECT_EQ(w.Label1->text(), q(u"共3份订单，总金额：100元"));
    w.Button2Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"info:成批收款完毕"));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(count(db(), q(u"select count(*) from 消费主表 where 类型='外卖未收'")), 0);
}

TEST_F(TakeoutWindows, CorrectionIsLockedWhenPaidAndCopiesTheOrder)
{
    const QString paid = order(true, u"20");
    fd::TFdingdan_xiugai w(v.session());
    w.liushuihao = paid;
    // Locking is applied before show, and a paid order is shown with its editing buttons and group
    // disabled.
    w.setLocked(true);
    w.show();
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn4->isEnabled());
    EXPECT_FALSE(w.GroupBox2->isEnabled());
    EXPECT_EQ(w.Edit8->text(), paid);
    w.BitBtn5Click();
    // The copied text is name/phone/address, then the items in brackets, then the total.
    EXPECT_EQ(QApplication::clipboard()->text(), q(u"张三/13800001111/幸福路1号[米饭1份]总计:20元"));
    EXPECT_EQ(v.messages.takeLast(), q(u"info:复制成功"));
    w.hide();

    const QString open = order(false, u"30");
    w.liushuihao = open;
    w.setLocked(false);
    w.show();
    pick(w, q(u"啤酒-8元"));
    w.BitBtn1Click();
    // An unlocked correction adds 啤酒 at 8 to the 30 order, so the stored due becomes 38.
    EXPECT_EQ(Money::fromVariant(db().scalar(q(u"select 应收 from 消费主表 where 流水号=:n"), {{q(u"n"), open}})),
              m(u"38"));
}

TEST_F(TakeoutWindows, CourierListAddsChangesAndDeletes)
{
    db().exec(q(u"delete from 送餐员列表"));
    // Overriding edit replaces the courier dialog with `answer`, which saves the courier directly.
    struct Couriers : fd::Tpeisongyuan_list {
        using Tpeisongyuan_list::Tpeisongyuan_list;
        std::function<void(fd::takeout::Courier)> answer;
        void edit(const fd::takeout::Courier& c) override { answer(c); }
    } w(v.session());
    w.answer = [&](fd::takeout::Courier c) {
        // A zero id marks a new courier, named 小李; an existing one is renamed 小王.
        c.name = c.id ? q(u"小王") : q(u"小李");
        (void)fd::takeout::saveCourier(v.session(), c);
    };
    w.show();
    // Button1 adds, Button2 changes the selected courier and Button3 deletes it after a
    // confirmation.
    w.Button1Click();
    ASSERT_EQ(w.couriers().size(), 1u);
    EXPECT_EQ(w.couriers()[0].name, q(u"小李"));
    w.Button2Click();
    EXPECT_EQ(w.couriers()[0].name, q(u"小王"));
    w.Button3Click();
    EXPECT_EQ(v.messages.takeLast(), q(u"confirm:确实要删除吗？"));
    EXPECT_TRUE(w.couriers().empty());
}
