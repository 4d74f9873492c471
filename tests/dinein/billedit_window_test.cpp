/*
 * Drives the bill-edit window on a settled fixture, for both engines, by the names of its
 * controls. Tests click buttons, and any modal window a click opens is worked from a zero-delay
 * timer that fires inside that window's event loop. Each test first builds Window, which has the
 * controller create the bill-edit window and then prepares bill B1. The tests then check the shown
 * totals, the printed capture, the messages and the stored rows.
 */
#include "app/controller.h"
#include "dinein/settled.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tfxiugai_shuliang.h"
#include "forms/dinein/tfxiugai_zhangdan.h"
#include "forms/dinein/tfzengjia_zhangdan.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::m;
using fdtest::q8;
using fdtest::Settled;

namespace {

// A control of `w` itself: the windows it owns reuse the same component names.
template <class T> T* control(QWidget* w, const char* name)
{
    // findChildren searches every level, including the windows w owns. Keeping only controls whose
    // top-level window is w stops a prompt's Edit1 from being mistaken for w's Edit1.
    for (T* c : w->findChildren<T*>(q8(name)))
        if (c->window() == w)
            return c;
    // The helpers return null when nothing matches, and callers dereference the result directly,
    // so a wrong name crashes the test rather than failing it.
    return nullptr;
}
QLineEdit* box(QWidget* w, const char* name) { return control<QLineEdit>(w, name); }
QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, name); }
QTableWidget* grid(QWidget* w) { return control<QTableWidget>(w, "DBGrid1"); }

// Clicks `name` on `w` and lets `act` work the modal window it opens.
void withModal(QWidget* w, const char* name, const std::function<void(QWidget*)>& act)
{
    // The timer has to be armed before the click, because clicking a button that opens a modal
    // window blocks in that window's loop until it closes. The zero timeout then runs inside that
    // nested loop.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, w, [&] {
        // If the click opened no modal window, the active modal widget is null or w itself, so act
        // is not run and the click returns as normal.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w)
            act(modal);
    });
    timer.start(0);
    button(w, name)->click();
}

struct Window {
    explicit Window(fd::Engine engine) : f(engine), app(f.s())
    {
        app.openBillEdit(QString()); // makes the window; no such bill
        w = app.billEditWindow();
        // Clears whatever the empty opening reported, so each test's message checks start from
        // nothing.
        f.v.messages.clear();
        // Uses EXPECT rather than ASSERT, so a failed prepare still lets the test run and report
        // its own failures.
        EXPECT_TRUE(w->prepare(q8("B1")));
    }
    // f is declared before app, so it is built first and f.s() is ready when app is constructed.
    Settled f;
    fd::Controller app;
    fd::TFxiugai_zhangdan* w = nullptr;
};

class BillEditWindow : public BothEngines {};

TEST_P(BillEditWindow, ShowsTheBillAndRecomputesAfterALineChange)
{
    Window t(engine());
    fd::TFxiugai_zhangdan* w = t.w;
    EXPECT_EQ(w->windowTitle(), q8("修改账单：B1"));
    EXPECT_FALSE(w->findChild<QGroupBox*>(q8("GroupBox2"))->isVisibleTo(w));
    EXPECT_EQ(box(w, "Edit1")->text(), q8("100"));
    EXPECT_EQ(box(w, "Edit8")->text(), q8("100"));
    auto* lines = grid(w);
    ASSERT_EQ(lines->rowCount(), 1);
    lines->setCurrentCell(0, 0);
    // The prompt starts at quantity 10 on a 100 bill, i.e. 10 a unit. Setting 8 gives 8 × 10 = 80,
    // and the subtotal, due and Edit5 all follow.
    withModal(w, "Button2", [](QWidget* prompt) {
        EXPECT_EQ(box(prompt, "Edit1")->text(), q8("10"));
        box(prompt, "Edit1")->setText(q8("8"));
        button(prompt, "Button1")->click();
    });
    EXPECT_EQ(box(w, "Edit1")->text(), q8("80"));
    EXPECT_EQ(box(w, "Edit4")->text(), q8("80"));
    EXPECT_EQ(box(w, "Edit5")->text(), q8("80"));

    // The print shows the corrected lines before anything is committed.
    box(w, "Edit8")->setText(q8("80"));
    // Edit8 is set to 80 only while printing, then put back to 100 so the refusal check below runs
    // with cash that does not match the due.
    button(w, "Button6")->click();
    box(w, "Edit8")->setText(q8("100"));
    ASSERT_EQ(t.f.v.capture.documents.size(), 1u);
    const QString printed = t.f.v.capture.documents[0].rows.join(u'\n');
    EXPECT_TRUE(printed.contains(q8("80"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(q8("100"))) << printed.toStdString();

    // Cash still 100 for a due of 80: refused, the bill as it was.
    const QStringList before = t.f.dump();
    button(w, "Button4")->click();
    EXPECT_EQ(t.f.v.messages, QStringList{q8("info:支付金额不正确")});
    box(w, "Edit8")->setText(q8("abc"));
    button(w, "Button4")->click();
    EXPECT_EQ(t.f.v.messages.size(), 2);
    // Neither the wrong amount nor non-numeric cash changed anything stored: the dump equals the
    // one taken before.
    EXPECT_EQ(t.f.dump(), before);

    t.f.v.messages.clear();
    box(w, "Edit8")->setText(q8("80"));
    button(w, "Button4")->click();
    EXPECT_EQ(t.f.v.messages, QStringList{q8("info:修改完毕")});
    EXPECT_EQ(t.f.db().scalarMoney(q8("select 消费数量 from 消费详细")).toString(), q8("8"));
    EXPECT_EQ(t.f.db().scalarMoney(q8("select 应收 from 消费主表")).toString(), q8("80"));
}

TEST_P(BillEditWindow, DeletingEveryLineLeavesTheDueAtMinusTheDiscounts)
{
    Window t(engine());
    fd::TFxiugai_zhangdan* w = t.w;
    box(w, "Edit3")->setText(q8("2"));
    // setText does not emit textEdited, so the test emits it by hand to start the recompute. A
    // discount of 2 turns the due of 100 into 98.
    emit box(w, "Edit3")->textEdited(q8("2"));
    EXPECT_EQ(box(w, "Edit4")->text(), q8("98"));
    auto* lines = grid(w);
    lines->setCurrentCell(0, 0);
    // With the confirmation answered no, the line stays. Answered yes, it goes, and the due
    // becomes 0 − 2 = −2.
    t.f.v.confirmAnswer = false;
    button(w, "Button3")->click();
    EXPECT_EQ(lines->rowCount(), 1);
    t.f.v.confirmAnswer = true;
    button(w, "Button3")->click();
    EXPECT_EQ(lines->rowCount(), 0);
    EXPECT_EQ(box(w, "Edit1")->text(), q8("0"));
    EXPECT_EQ(box(w, "Edit4")->text(), q8("-2"));
}

TEST_P(BillEditWindow, WholeBillDiscountAndAFreeBill)
{
    Window t(engine());
    fd::TFxiugai_zhangdan* w = t.w;
    w->findChild<QComboBox*>(q8("ComboBox1"))->setCurrentText(q8("9"));
    box(w, "Edit3")->setText(q8("0.5"));
    // With 9 chosen in ComboBox1, Button5 gives the 100 bill a discount of 10 and a due of 90.
    button(w, "Button5")->click();
    EXPECT_EQ(box(w, "Edit2")->text(), q8("10"));
    EXPECT_EQ(box(w, "Edit4")->text(), q8("90"));

    auto* free = w->findChild<QCheckBox*>(q8("CheckBox3"));
    // Ticking the free-bill box zeroes every payment field, Edit5 and Edit3, and locks the cash
    // box. Saving then stores the bill type as a free dine-in bill.
    free->click();
    for (const char* name : {"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit5", "Edit3"})
        EXPECT_EQ(box(w, name)->text(), q8("0")) << name;
    EXPECT_TRUE(box(w, "Edit8")->isReadOnly());
    button(w, "Button4")->click();
    EXPECT_EQ(t.f.v.messages.last(), q8("info:修改完毕"));
    EXPECT_EQ(t.f.db().scalar(q8("select 类型 from 消费主表")).toString(), q8("堂食免单"));
}

TEST_P(BillEditWindow, AddingItemsGoesToTheWorkingCopy)
{
    Window t(engine());
    fd::TFxiugai_zhangdan* w = t.w;
    withModal(w, "Button1", [](QWidget* add) {
        auto* items = add->findChild<QListWidget*>(q8("ListView1"));
        const auto found = items->findItems(q8("茶"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        items->setCurrentItem(found[0]);
        box(add, "Edit1")->setText(q8("2"));
        button(add, "Button1")->click();
        auto* lines = grid(add);
        EXPECT_EQ(lines->rowCount(), 2);
        lines->setCurrentCell(1, 0);
        // Marks the new line as a gift, so its column 3 shows 0 and the button switches to its
        // undo label.
        button(add, "Button3")->click(); // 赠菜
        EXPECT_EQ(lines->item(1, 3)->text(), q8("0"));
        EXPECT_EQ(button(add, "Button3")->text(), q8("不赠"));
        button(add, "Button4")->click();
    });
    EXPECT_EQ(grid(w)->rowCount(), 2);
    // The grid gains the added line, but the subtotal stays 100 because the gifted line costs
    // nothing.
    EXPECT_EQ(box(w, "Edit1")->text(), q8("100"));
}

FD_INSTANTIATE_BOTH_ENGINES(BillEditWindow);

} // namespace
