/*
 * Tests three login windows for each engine that BothEngines supplies: the rights settings tree
 * and check list, the operator editor it opens, and the password window. The tests fill the 登陆
 * table through addRow, then drive each window through the widget object names and button captions
 * the forms expose. Venue records every message as an "info:" or "confirm:" string and answers
 * each confirm with confirmAnswer. Each test builds its own Venue, so rows and messages never
 * carry over between tests.
 */
#include "biz/login/login.h"
#include "biz/login/operators.h"
#include "common/password.h"
#include "biz/session.h"
#include "common/rights.h"
#include "data/database.h"
#include "forms/login/tcaozuoyuan_add.h"
#include "forms/login/txiugai_mima.h"
#include "forms/login/tyonghu_shezhi.h"
#include "support/venue.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using fdtest::BothEngines;
using fdtest::Venue;
namespace login = fd::login;

namespace {

// All fills every group of a managing operator. None is the rights value a plain or newly created
// operator holds, as the later storedRights checks show.
const QString All = QString::fromUtf16(fd::AllRights);
const QString None = QString::fromUtf16(login::NoRights);

// Gives the session's operator all nine groups at All, whatever that user's table row holds, and
// returns the session the window constructors take.
fd::Session& as(Venue& v, const QString& name)
{
    v.session().op = {name, {All, All, All, All, All, All, All, All, All}};
    return v.session();
}

// The one :r binding fills all nine right columns. The password is stored through
// fd::hashPassword, so login::authenticate can later check the plain text.
void addRow(fd::Db& db, const QString& user, const QString& password, const QString& rights)
{
    db.exec(QStringLiteral("insert into 登陆 (用户, 密码, right1, right2, right3, right4, right5, right6, right7, right8, "
                           "right9) values (:u, :p, :r, :r, :r, :r, :r, :r, :r, :r, :r)"),
            {{QStringLiteral("u"), user}, {QStringLiteral("p"), fd::hashPassword(password)}, {QStringLiteral("r"), rights}});
}

// Looks a widget up by object name. It returns null when the form has no such name, and the
// callers dereference the result without checking.
template <class T> T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

// Returns the first push button whose caption matches exactly, or null. It serves buttons the
// tests know only by their text.
QPushButton* buttonByText(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Group 0 returns the operator's top-level item, and group n returns its child n-1. For example,
// node(tree, "小王", 7) is child 6, the seventh group (right7). It returns null when no top-level
// item carries that name.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& user, int group = 0)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == user)
            return group == 0 ? tree->topLevelItem(i) : tree->topLevelItem(i)->child(group - 1);
    return nullptr;
}

// Gives one character per list item, in order: '1' for Checked, '0' for anything else. With 11
// items and only item 1 ticked, the result is "01000000000".
QString checks(QListWidget* list)
{
    QString s;
    for (int i = 0; i < list->count(); ++i)
        s += list->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    return s;
}

// FD_INSTANTIATE_BOTH_ENGINES at the end runs every TEST_P once per engine, and engine() passes
// the current one to Venue.
class OperatorWindows : public BothEngines {};

TEST_P(OperatorWindows, SettingsTreeAndCheckListWriteOneGroup)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), All);
    addRow(db, QStringLiteral("小王"), QStringLiteral("pw"), None);
    fd::Tyonghu_shezhi w(as(v, QStringLiteral("admin")));
    w.show();
    auto* tree = child<QTreeWidget>(w, "TreeView1");
    auto* clb = child<QListWidget>(w, "clb");
    // Two rows make two top-level items, in insertion order. Each operator gets nine group
    // children, numbered from "1. 基础设置" to "9. 帮助".
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("admin"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 9);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("1. 基础设置"));
    EXPECT_EQ(tree->topLevelItem(1)->child(8)->text(0), QStringLiteral("9. 帮助"));

    // Selecting 小王's second group shows the user in Label3 and the column name right2 in Label2.
    // It also fills clb with that group's 11 boxes, all unticked for None.
    tree->setCurrentItem(node(tree, QStringLiteral("小王"), 2));
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QStringLiteral("小王"));
    EXPECT_EQ(child<QLabel>(w, "Label2")->text(), QStringLiteral("right2"));
    ASSERT_EQ(clb->count(), 11);
    EXPECT_EQ(clb->item(1)->text(), QStringLiteral("开单"));
    EXPECT_EQ(checks(clb), QStringLiteral("00000000000"));
    // Ticking a box writes back at once: the right2 string becomes "01000000000", with box 1 as
    // its second character.
    clb->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(login::storedRights(db, QStringLiteral("小王"))[1], QStringLiteral("01000000000"));

    // Choosing an operator node empties the boxes, so no click can write one
    // operator's group onto another.
    tree->setCurrentItem(node(tree, QStringLiteral("admin")));
    EXPECT_EQ(child<QLabel>(w, "Label3")->text(), QStringLiteral("admin"));
    EXPECT_EQ(clb->count(), 0);
    EXPECT_TRUE(child<QLabel>(w, "Label2")->text().isEmpty());

    // A stored string shorter than the group ticks what it has.
    db.exec(QStringLiteral("update 登陆 set right7='101' where 用户='小王'"));
    tree->setCurrentItem(node(tree, QStringLiteral("小王"), 7));
    EXPECT_EQ(checks(clb), QStringLiteral("101000000"));

    // The last manager's "权限管理" box springs back with the reason.
    tree->setCurrentItem(node(tree, QStringLiteral("admin"), 8));
    clb->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:至少保留一个有权限管理的操作员")});
    EXPECT_EQ(checks(clb), QStringLiteral("11111"));
    // The refusal holds in the table too: right8 still equals All after the box springs back.
    EXPECT_EQ(login::storedRights(db, QStringLiteral("admin"))[7], All);
}

TEST_P(OperatorWindows, DeleteAsksOnAnOperatorNodeOnly)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), All);
    addRow(db, QStringLiteral("小王"), QStringLiteral("pw"), None);
    fd::Tyonghu_shezhi w(as(v, QStringLiteral("admin")));
    w.show();
    auto* tree = child<QTreeWidget>(w, "TreeView1");
    auto* del = buttonByText(w, QStringLiteral("删除"));
    // A group node is current, so 删除 refuses with an info message and never reaches the confirm.
    tree->setCurrentItem(node(tree, QStringLiteral("小王"), 3));
    del->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:请选择第一层操作员的用户名")});
    v.messages.clear();
    // When the confirm answers no, the question is still recorded, but both rows stay.
    v.confirmAnswer = false;
    tree->setCurrentItem(node(tree, QStringLiteral("小王")));
    del->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("confirm:确实要删除吗？")});
    EXPECT_EQ(login::operatorList(db).size(), 2);
    // When it answers yes, the row goes and the tree is rebuilt with one top-level item.
    v.confirmAnswer = true;
    del->click();
    EXPECT_EQ(login::operatorList(db), QStringList{QStringLiteral("admin")});
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    v.messages.clear();
    // Deleting the only remaining operator asks first and is then refused, because no operator
    // with rights management would be left.
    tree->setCurrentItem(node(tree, QStringLiteral("admin")));
    del->click();
    EXPECT_EQ(v.messages, (QStringList{QStringLiteral("confirm:确实要删除吗？"),
                                       QStringLiteral("info:至少保留一个有权限管理的操作员")}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_P(OperatorWindows, NewOperatorFromTheSettingsWindow)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), All);
    fd::Tyonghu_shezhi w(as(v, QStringLiteral("admin")));
    w.show();
    bool sawEditor = false;
    // The click on 新建 runs a modal editor and returns only after the editor closes. This
    // zero-delay timer therefore fires inside the editor's event loop and does the typing. An
    // ASSERT failure here returns only from the lambda, which is why sawEditor is checked
    // afterwards.
    QTimer::singleShot(0, &w, [&] {
        auto* editor = qobject_cast<fd::Tcaozuoyuan_add*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        sawEditor = true;
        // A new operator's password field is shown, unlike the edit case below.
        EXPECT_TRUE(child<QLineEdit>(*editor, "Edit2")->isVisibleTo(editor));
        child<QLineEdit>(*editor, "Edit1")->setText(QStringLiteral("admin"));
        child<QLineEdit>(*editor, "Edit2")->setText(QStringLiteral("x"));
        child<QLineEdit>(*editor, "Edit3")->setText(QStringLiteral("x"));
        // The name "admin" already exists, so saving is refused with an info message and the
        // editor stays open for another try.
        child<QPushButton>(*editor, "Button1")->click();
        EXPECT_TRUE(editor->isVisible()); // refused: the editor stays open
        child<QLineEdit>(*editor, "Edit1")->setText(QStringLiteral("小李"));
        child<QLineEdit>(*editor, "Edit4")->setText(QStringLiteral("李四"));
        // A free name and a full name in Edit4 save and close the editor, which lets the 新建 click
        // return.
        child<QPushButton>(*editor, "Button1")->click();
    });
    buttonByText(w, QStringLiteral("新建"))->click();
    EXPECT_TRUE(sawEditor);
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:此用户名已经存在！！")});
    auto* tree = child<QTreeWidget>(w, "TreeView1");
    // The new operator appears after admin, holds None in the first group, and logs in with "x",
    // so the password was stored hashed.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("小李"));
    EXPECT_EQ(login::storedRights(db, QStringLiteral("小李"))[0], None);
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("小李"), QStringLiteral("x")).has_value());
}

TEST_P(OperatorWindows, EditorRenamesWithoutShowingThePassword)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("pw"), All);
    addRow(db, QStringLiteral("小王"), QStringLiteral("wang"), None);
    db.exec(QStringLiteral("update 登陆 set 姓名='王五' where 用户='小王'"));
    fd::Tyonghu_shezhi w(as(v, QStringLiteral("admin")));
    w.show();
    QSignalSpy renamed(&w, &fd::Tyonghu_shezhi::operatorRenamed);
    auto* tree = child<QTreeWidget>(w, "TreeView1");
    // 编辑 works from a group node as well, and opens the editor for that node's operator.
    tree->setCurrentItem(node(tree, QStringLiteral("小王"), 4));
    buttonByText(w, QStringLiteral("编辑"))->click();
    auto* editor = w.findChild<fd::Tcaozuoyuan_add*>();
    ASSERT_NE(editor, nullptr);
    // The editor is non-modal and parented to the window, so the click returns at once and
    // findChild reaches it.
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(child<QLineEdit>(*editor, "Edit1")->text(), QStringLiteral("小王"));
    EXPECT_EQ(child<QLineEdit>(*editor, "Edit4")->text(), QStringLiteral("王五"));
    // In edit mode the password field is hidden and empty, so the stored password is never shown.
    EXPECT_FALSE(child<QLineEdit>(*editor, "Edit2")->isVisibleTo(editor));
    EXPECT_TRUE(child<QLineEdit>(*editor, "Edit2")->text().isEmpty());
    child<QLineEdit>(*editor, "Edit1")->setText(QStringLiteral("老王"));
    child<QPushButton>(*editor, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:修改完毕")});
    // A rename emits operatorRenamed once, with the old name and then the new one.
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0][0].toString(), QStringLiteral("小王"));
    EXPECT_EQ(renamed[0][1].toString(), QStringLiteral("老王"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("老王"));
    // The rename keeps the stored hash: "wang" still logs in under the new name.
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("老王"), QStringLiteral("wang")).has_value());
}

TEST_P(OperatorWindows, PasswordWindowClearsOnShowAndChangesTheGivenOperatorOnly)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addRow(db, QStringLiteral("admin"), QStringLiteral("old"), All);
    addRow(db, QStringLiteral("小王"), QStringLiteral("old"), None);
    // The session's operator is 小王, and that is the only row this window may change.
    fd::Txiugai_mima w(as(v, QStringLiteral("小王")));
    auto set = [&](const char* a, const char* b, const char* c) {
        child<QLineEdit>(w, "Edit1")->setText(QString::fromUtf8(a));
        child<QLineEdit>(w, "Edit2")->setText(QString::fromUtf8(b));
        child<QLineEdit>(w, "Edit3")->setText(QString::fromUtf8(c));
    };
    set("x", "y", "z");
    // show() clears whatever the fields held before (x, y, z here), and all three fields mask
    // their input.
    w.show();
    for (const char* e : {"Edit1", "Edit2", "Edit3"}) {
        EXPECT_TRUE(child<QLineEdit>(w, e)->text().isEmpty()) << e;
        EXPECT_EQ(child<QLineEdit>(w, e)->echoMode(), QLineEdit::Password);
    }
    set("wrong", "new", "new");
    // A wrong old password gives an info message and leaves the window open.
    child<QPushButton>(w, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:原密码错误！！")});
    EXPECT_TRUE(w.isVisible());
    v.messages.clear();
    set("old", "new", "new");
    // The correct old password saves, reports success and hides the window.
    child<QPushButton>(w, "Button1")->click();
    EXPECT_EQ(v.messages, QStringList{QStringLiteral("info:密码修改成功！！")});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("小王"), QStringLiteral("new")).has_value());
    // admin's row, which has the same old password, is untouched.
    EXPECT_TRUE(login::authenticate(db, QStringLiteral("admin"), QStringLiteral("old")).has_value());
}

// The instantiation sits inside the anonymous namespace, so its test names stay local to this
// file.
FD_INSTANTIATE_BOTH_ENGINES(OperatorWindows);

} // namespace
