// The purchasing windows as the operator uses them, and the commands that open them.
#include "app/controller.h"
#include "forms/console/tmain.h"
#include "forms/inventory/linesgrid.h"
#include "forms/inventory/tfbaoshun.h"
#include "forms/inventory/tfcaigou_jinhuo.h"
#include "forms/inventory/tfcaigou_tuihuo.h"
#include "forms/inventory/tfdanjv_fukuan.h"
#include "forms/inventory/tfgonghuoshang_add.h"
#include "forms/inventory/tfgonghuoshang_xinxi.h"
#include "forms/inventory/tfkucun_zongbiao.h"
#include "forms/inventory/tfwanglai_zhangwu.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace invtest;

namespace {

// A cell with no item reads as an empty string, so the caller never dereferences a null item.
QString cell(QTableWidget* grid, int row, int column)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

// Runs once for each engine. Each test gets a fresh Venue holding two items, beer (code 0001,
// pinyin pj) and flour (0002, mf), plus one supplier, 001.
class Windows : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        addItem(db(), u"啤酒", u"酒水", u"是", u"0", u"0", u"0", u"0001", u"pj");
        addItem(db(), u"面粉", u"配料", u"否", u"0", u"0", u"0", u"0002", u"mf");
        // The purchase window preselects this supplier, as PurchaseEntry checks.
        db().exec(q(u"insert into 供货商信息 (单位编号, 单位全称) values ('001', '好运食品')"));
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    // A purchase of 10 beers at 3 through the window.
    void buyBeer(fd::TFcaigou_jinhuo& w)
    {
        w.show();
        w.Edit1->setText(q(u"pj"));
        ASSERT_TRUE(w.DBGridEh2->isVisibleTo(&w));
        w.DBGridEh2DblClick();
        ASSERT_EQ(w.DBGridEh1->rowCount(), 1);
        // Column 1 holds the cost and column 2 the quantity, so the window's total becomes 3 × 10
        // = 30.
        w.DBGridEh1->type(0, 1, q(u"3"));
        w.DBGridEh1->type(0, 2, q(u"10"));
    }
    // v is created in SetUp after the engine base has been set up, and db() and session() both go
    // through it.
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST_P(Windows, PurchaseEntry)
{
    fd::TFcaigou_jinhuo w(session());
    buyBeer(w);
    // The document number is "JH" followed by the fixed date and a two-digit sequence that starts
    // at 01.
    EXPECT_EQ(w.Label1->text(), q(u"单据编号：JH2026121201"));
    EXPECT_EQ(w.ComboBox1->currentText(), q(u"好运食品"));
    EXPECT_EQ(w.Edit2->text(), q(u"30"));
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_FALSE(w.DBGridEh2->isVisibleTo(&w));

    // A cost that is no number is said, and the line keeps its figures.
    w.DBGridEh1->type(0, 1, q(u"3元"));
    EXPECT_EQ(v->messages, QStringList{q(u"info:单位成本必须是数字")});
    EXPECT_EQ(cell(w.DBGridEh1, 0, 1), q(u"3"));
    EXPECT_EQ(w.Edit2->text(), q(u"30"));

    // So is a paid amount that is no number; nothing is saved.
    v->messages.clear();
    // A paid amount that is not a number gives exactly one message. No master row is written and
    // the window stays open.
    w.Edit3->setText(q(u"十二"));
    w.Button1Click();
    ASSERT_EQ(v->messages.size(), 1);
    EXPECT_EQ(count(db(), "select count(*) from 采购进货主表"), 0);
    EXPECT_TRUE(w.isVisible());

    v->messages.clear();
    w.Edit3->setText(q(u"12"));
    w.Button1Click();
    EXPECT_EQ(v->messages, QStringList{q(u"info:入库完毕！！")});
    EXPECT_FALSE(w.isVisible());
    // 10 units at 3 give a value of 30 and a unit cost of 3. Once the save succeeds the window
    // closes and the local temporary table is emptied.
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"10", u"30", u"3"));
    EXPECT_EQ(db().scalarMoney(q(u"select 实付货款 from 采购进货主表")), m(u"12"));
    EXPECT_EQ(count(v->local(), "select count(*) from 采购进货临时表"), 0);

    // Shown again: a new document.
    w.show();
    // Showing the window again moves the sequence on to 02, clears the lines and resets the paid
    // amount to 0.
    EXPECT_EQ(w.Label1->text(), q(u"单据编号：JH2026121202"));
    EXPECT_EQ(w.DBGridEh1->rowCount(), 0);
    EXPECT_EQ(w.Edit3->text(), q(u"0"));
}

TEST_P(Windows, ReturnsAndLosses)
{
    {
        fd::TFcaigou_jinhuo w(session());
        buyBeer(w);
        w.Button1Click();
    }
    fd::TFcaigou_tuihuo r(session());
    r.show();
    // In the category box, the flour's category comes before the beer's.
    EXPECT_EQ(r.ComboBox4->itemText(0), q(u"配料"));
    r.ComboBox4->setCurrentText(q(u"酒水"));
    EXPECT_EQ(r.ComboBox5->currentText(), q(u"啤酒"));
    r.Button5Click();
    ASSERT_EQ(r.DBGridEh1->rowCount(), 1);
    EXPECT_EQ(cell(r.DBGridEh1, 0, 1), q(u"3")); // at the item's cost
    // Returning 11 when stock is 10 is refused with the current stock in the message, and the
    // window stays open.
    r.DBGridEh1->type(0, 2, q(u"11"));
    EXPECT_EQ(r.Edit2->text(), q(u"33"));
    v->messages.clear();
    r.Button1Click();
    EXPECT_EQ(v->messages, QStringList{q(u"info:啤酒库存不足，当前库存只有10，不能退货")});
    EXPECT_TRUE(r.isVisible());
    r.DBGridEh1->type(0, 2, q(u"4"));
    v->messages.clear();
    // Returning 4 at cost 3 leaves 10 − 4 = 6 in stock, worth 30 − 12 = 18.
    r.Button1Click();
    EXPECT_EQ(v->messages, QStringList{q(u"info:退货完毕！！")});
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"6", u"18", u"3"));

    fd::TFbaoshun l(session());
    l.show();
    EXPECT_FALSE(l.Edit3->isVisibleTo(&l)); // a loss has no amount paid
    l.ComboBox4->setCurrentText(q(u"酒水"));
    // The item is added twice. Selecting row 1 and pressing Button2 removes the second line,
    // leaving one.
    l.Button5Click();
    l.Button5Click();
    l.DBGridEh1->selectRow(1);
    l.Button2Click(); // 删除产品
    ASSERT_EQ(l.DBGridEh1->rowCount(), 1);
    // A loss of 2 at 3 totals 6, leaving 4 in stock worth 12.
    l.DBGridEh1->type(0, 2, q(u"2"));
    EXPECT_EQ(l.Edit2->text(), q(u"6"));
    v->messages.clear();
    l.Button1Click();
    EXPECT_EQ(v->messages, QStringList{q(u"info:报损完毕！！")});
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"4", u"12", u"3"));

    // The query tab lists the loss and prints it.
    l.show();
    // On the query tab, Button3 lists loss documents in DBGridEh3. With RadioButton2 checked it
    // lists their lines in DBGridEh4 instead, with the item name in column 2.
    l.PageControl1->setCurrentIndex(1);
    l.Button3Click();
    ASSERT_EQ(l.DBGridEh3->rowCount(), 1);
    EXPECT_EQ(cell(l.DBGridEh3, 0, 0), q(u"BS2026121201"));
    l.RadioButton2->setChecked(true);
    l.Button3Click();
    EXPECT_EQ(cell(l.DBGridEh4, 0, 2), q(u"啤酒"));
    // Printing adds one captured document, and one of its rows carries the loss total 6.00.
    l.Button4Click();
    ASSERT_EQ(v->capture.documents.size(), 1u);
    EXPECT_TRUE(v->capture.documents[0].rows.contains(q(u"报损金额：6.00")));
}

TEST_P(Windows, StockListAndItsExport)
{
    // Only this item is given stock (5). The list shows just this item.
    addItem(db(), u"可乐", u"酒水", u"否", u"5", u"0", u"0", u"0003", u"kl");
    fd::TFkucun_zongbiao w(session());
    QString asked = v->home().file(q(u"库存.xlsx"));
    w.show();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 1);
    EXPECT_EQ(cell(w.DBGridEh1, 0, 1), q(u"可乐"));
    // Typing "k" into Edit1 fills Edit2 with the matching item's name.
    w.Edit1->setText(q(u"k"));
    EXPECT_EQ(w.Edit2->text(), q(u"可乐"));
    // Choosing the detailed view without a category only prompts for one.
    w.RadioButton2->setChecked(true);
    w.Button1Click();
    EXPECT_EQ(v->messages, QStringList{q(u"info:请选择详细类别")});
    v->messages.clear();
    // The export writes to a file in the venue's home folder, and the file must exist afterwards.
    w.exportTo(asked);
    EXPECT_EQ(v->messages, QStringList{q(u"info:导出完毕")});
    EXPECT_TRUE(QFileInfo::exists(asked));
}

TEST_P(Windows, SupplierAccountsPayDeleteAndPrint)
{
    fd::TFcaigou_jinhuo p(session());
    buyBeer(p);
    p.Button1Click();
    // Overriding openPayment runs the payment dialog inside the pay lambda instead of letting the
    // window open it itself. pay must be set before Button2Click calls it.
    struct Accounts : fd::TFwanglai_zhangwu {
        using TFwanglai_zhangwu::TFwanglai_zhangwu;
        std::function<void(const QString&)> pay;
        void openPayment(const QString& number) override { pay(number); }
    } w(session());
    QStringList paid;
    w.pay = [&](const QString& number) {
        fd::TFdanjv_fukuan pay(session(), number, &w);
        EXPECT_EQ(pay.Label3->text(), q(u"应付金额"));
        EXPECT_EQ(pay.Edit1->text(), q(u"30"));
        // The amount to pay starts at the open amount of 30. Paying 12.5 puts 12.5 in column 5 of
        // the document's row.
        EXPECT_EQ(pay.Edit2->text(), q(u"30")); // starts at what is open
        pay.Edit2->setText(q(u"12.5"));
        pay.Button1Click();
        paid << number;
    };
    w.show();
    w.CheckBox2->setChecked(true);
    w.ComboBox1->setCurrentText(q(u"好运食品"));
    w.Button1Click();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 1);
    w.Button2Click();
    EXPECT_EQ(paid, QStringList{q(u"JH2026121201")});
    EXPECT_EQ(cell(w.DBGridEh1, 0, 5), q(u"12.5"));

    w.Button4Click();
    ASSERT_EQ(v->capture.documents.size(), 1u);
    EXPECT_EQ(v->capture.documents[0].rows.first(), q(u"采购进货单"));

    // With confirmAnswer false the delete is declined and the document stays.
    v->confirmAnswer = false;
    w.Button3Click();
    EXPECT_EQ(count(db(), "select count(*) from 采购进货主表"), 1);
    v->confirmAnswer = true;
    v->messages.clear();
    w.Button3Click();
    EXPECT_EQ(v->messages, QStringList{q(u"confirm:确实要删除该单据吗？")});
    EXPECT_EQ(count(db(), "select count(*) from 采购进货主表"), 0);
    // Deleting the purchase removes its 10 units and 30 of value. The unit cost stays at 3.
    EXPECT_EQ(stockOf(db(), u"啤酒"), st(u"0", u"0", u"3"));
    EXPECT_EQ(w.DBGridEh1->rowCount(), 0);
}

TEST_P(Windows, Suppliers)
{
    // The dialog's result is Accepted once the new supplier is saved.
    fd::TFgonghuoshang_add add(session(), {});
    add.Edit1->setText(q(u"002"));
    add.Edit2->setText(q(u"长江酒业"));
    add.Edit4->setText(q(u"0571-1234"));
    add.Button1Click();
    EXPECT_EQ(add.result(), QDialog::Accepted);

    fd::TFgonghuoshang_xinxi list(session());
    // The fixture's supplier and the new one both appear, with the phone number in column 3.
    ASSERT_EQ(list.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(cell(list.DBGridEh1, 1, 3), q(u"0571-1234"));
    // Filtering on part of the name leaves only the new supplier. Deleting it asks for
    // confirmation and leaves only the fixture's supplier.
    list.Edit1->setText(q(u"长江"));
    list.Button1Click();
    ASSERT_EQ(list.DBGridEh1->rowCount(), 1);
    list.Button4Click();
    EXPECT_EQ(v->messages, QStringList{q(u"confirm:确实要删除该供货商吗？")});
    EXPECT_EQ(db().texts(q(u"select 单位全称 from 供货商信息")), QStringList{q(u"好运食品")});
}

FD_INSTANTIATE_BOTH_ENGINES(Windows);

namespace {

// The zero-delay timer is queued before trigger runs. If trigger opens a modal window, the timer
// fires inside that window's event loop, records the window's objectName and closes it, which lets
// trigger return. If no modal widget is active when the timer fires, the result is empty.
QString shownBy(const std::function<void()>& trigger)
{
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            w->close();
        }
    });
    trigger();
    return shown;
}

} // namespace

TEST(PurchasingCommands, MenusAndToolButtonOpenTheWindows)
{
    // Only the SQLite engine is used here, and each case opens its window through the controller's
    // main window.
    fdtest::Venue v(fd::Engine::SQLite);
    fd::Controller app(v.session());
    fd::Tmain& main = app.mainWindow();
    const struct {
        const char* command;
        bool toolButton;
        const char* window;
    } cases[] = {
        {"N36", false, "TFcaigou_jinhuo"}, {"ToolButton6", true, "TFcaigou_jinhuo"},
        {"N41", false, "TFcaigou_tuihuo"}, {"N37", false, "TFkucun_zongbiao"},
        {"N40", false, "TFbaoshun"},       {"N42", false, "TFwanglai_zhangwu"},
        {"N21", false, "TFgonghuoshang_xinxi"},
    };
    // Each case either clicks a tool button or triggers a menu action. Two different commands lead
    // to the same purchase window.
    for (const auto& k : cases) {
        const QString name = QString::fromLatin1(k.command);
        const QString shown = shownBy([&] {
            if (k.toolButton)
                main.toolButton(name)->click();
            else
                main.command(name)->trigger();
        });
        EXPECT_EQ(shown.toStdString(), k.window) << k.command;
    }
    // Opening the windows must show no messages. If any appear, they are printed one per line.
    EXPECT_TRUE(v.messages.isEmpty()) << v.messages.join(u'\n').toStdString();
}
