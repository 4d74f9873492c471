// The console's menus, pop-up and tool bar: every command by its component
// name, the rights that enable them, and the answer of a command not wired yet.
#include "tmain.h"
#include "forms/common/ui.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace fd {

namespace {

// Commands governed by a right: component name, group, position.
struct RightCommand {
    // Object name of a QAction or QToolButton; applyRights looks it up among the window's
    // children.
    const char* name;
    int group;
    int position;
};

// One right can govern several commands. For example, N5 and ToolButton8 both follow group 1,
// position 2. A command missing from this table is never disabled by applyRights.
const RightCommand rightCommands[] = {
    {"N4", 1, 1},          {"N5", 1, 2},          {"ToolButton8", 1, 2}, {"N21", 1, 3},
    {"N45", 1, 4},         {"ToolButton12", 2, 1}, {"N22", 2, 1},        {"ToolButton4", 2, 2},
    {"N8", 2, 2},          {"N11", 2, 2},         {"N10", 2, 3},         {"N52", 2, 3},
    {"ToolButton7", 2, 4}, {"N36", 3, 1},         {"ToolButton6", 3, 1}, {"N41", 3, 2},
    {"N37", 3, 3},         {"N40", 3, 4},         {"N42", 3, 5},         {"N31", 4, 1},
    {"ToolButton1", 4, 1}, {"N17", 4, 2},         {"ToolButton10", 4, 2}, {"N19", 4, 3},
    {"N2", 4, 4},          {"N16", 5, 1},         {"N18", 5, 2},         {"N34", 6, 1},
    {"N33", 6, 2},         {"N1", 7, 1},          {"ToolButton13", 7, 1}, {"N49", 7, 2},
    {"N53", 7, 2},         {"N24", 7, 3},         {"N39", 7, 4},         {"N56", 7, 5},
    {"ToolButton2", 7, 5}, {"N55", 7, 6},         {"N46", 7, 7},         {"N47", 7, 8},
    {"N54", 7, 9},         {"N7", 8, 1},          {"N13", 8, 2},         {"N51", 8, 3},
    {"N59", 8, 4},         {"N58", 8, 5},         {"N70", 1, 1},         {"N71", 1, 1},         {"N72", 1, 1},
    {"N73", 1, 1},         {"N74", 1, 1},         {"N75", 2, 2},         {"ToolButton15", 2, 2},
    {"N26", 9, 1},         {"N25", 9, 2},
};

} // namespace

// Creates every menu command, the table pop-up and the tool bar, each under the object name that
// command(), toolButton(), applyRights and buildShell use to find it. This method must run before
// buildShell connects them. Captions can change freely, but a renamed object name is no longer
// found.
void Tmain::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* basic = bar->addMenu(QStringLiteral("基础资料"));
    addCommand(basic, "N4", QStringLiteral("基础资料设置"));
    addCommand(basic, "N21", QStringLiteral("供货商设置"));
    addCommand(basic, "N45", QStringLiteral("口味设置"));
    addCommand(basic, "N3", QStringLiteral("退单原因设置"));
    addCommand(basic, "N5", QStringLiteral("技师设置"));
    addCommand(basic, "N57", QStringLiteral("送餐员设置"));
    addCommand(basic, "N74", QStringLiteral("桌台二维码"));
    QMenu* reminders = basic->addMenu(QStringLiteral("提醒管理"));
    addCommand(reminders, "N6", QStringLiteral("提醒设置"));
    addCommand(reminders, "N9", QStringLiteral("生日提醒"));
    addCommand(reminders, "N12", QStringLiteral("会员未消费提醒"));

    QMenu* members = bar->addMenu(QStringLiteral("客户及会员管理"));
    addCommand(members, "N31", QStringLiteral("客户资料"));
    addCommand(members, "N17", QStringLiteral("会员卡续费"));
    addCommand(members, "N19", QStringLiteral("会员卡查询"));
    addCommand(members, "N2", QStringLiteral("存茶管理"));

    QMenu* stock = bar->addMenu(QStringLiteral("库存管理"));
    addCommand(stock, "N36", QStringLiteral("商品采购"));
    addCommand(stock, "N41", QStringLiteral("采购退货"));
    addCommand(stock, "N37", QStringLiteral("库存查询"));
    addCommand(stock, "N40", QStringLiteral("商品报损"));
    addCommand(stock, "N42", QStringLiteral("往来帐务"));
    addCommand(stock, "N14", QStringLiteral("菜品估清"));
    addCommand(stock, "N63", QStringLiteral("配料估清"));

    QMenu* finance = bar->addMenu(QStringLiteral("财务管理"));
    addCommand(finance, "N39", QStringLiteral("收支明细表"));

    QMenu* queries = bar->addMenu(QStringLiteral("业务查询"));
    addCommand(queries, "N1", QStringLiteral("销售帐单查询"));
    addCommand(queries, "N56", QStringLiteral("外卖订单查询"));
    addCommand(queries, "N49", QStringLiteral("销售菜品流水查询"));
    addCommand(queries, "N53", QStringLiteral("销售菜品汇总查询"));
    addCommand(queries, "N55", QStringLiteral("堂食退菜明细查询"));
    addCommand(queries, "N46", QStringLiteral("日销售汇总查询"));
    addCommand(queries, "N47", QStringLiteral("日销售统计图"));
    addCommand(queries, "N24", QStringLiteral("提成查询"));
    addCommand(queries, "N22", QStringLiteral("挂单管理"));
    addCommand(queries, "N54", QStringLiteral("来电记录查询"));
    addCommand(queries, "N15", QStringLiteral("外卖订单删除日志"));
    addCommand(queries, "N65", QStringLiteral("未打印单据"));
    addCommand(queries, "N73", QStringLiteral("异常操作报表"));
    addCommand(queries, "N75", QStringLiteral("扫码订单"));

    QMenu* points = bar->addMenu(QStringLiteral("积分管理"));
    addCommand(points, "N16", QStringLiteral("积分兑换"));
    addCommand(points, "N18", QStringLiteral("积分兑换查询"));

    QMenu* visits = bar->addMenu(QStringLiteral("客户回访"));
    addCommand(visits, "N34", QStringLiteral("客户回访录入"));
    addCommand(visits, "N33", QStringLiteral("客户回访查询"));

    QMenu* system = bar->addMenu(QStringLiteral("系统设置"));
    addCommand(system, "N20", QStringLiteral("密码修改"));
    addCommand(system, "N7", QStringLiteral("用户设置"));
    addCommand(system, "N50", QStringLiteral("点菜宝设置"));
    addCommand(system, "N13", QStringLiteral("数据初始化"));
    addCommand(system, "N51", QStringLiteral("手工数据备份"));
    addCommand(system, "N59", QStringLiteral("手工数据还原"));
    addCommand(system, "N58", QStringLiteral("自动备份设置"));
    addCommand(system, "N70", QStringLiteral("厨房显示设置"));
    addCommand(system, "N71", QStringLiteral("启动厨房显示服务"));
    addCommand(system, "N72", QStringLiteral("审计校验"));

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    addCommand(help, "N26", QStringLiteral("帮助"));
    addCommand(help, "N25", QStringLiteral("关于"));

    // The pop-up is parented to the window, so findChild reaches its actions just as it reaches
    // the menu bar's.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    addCommand(popup_, "N8", QStringLiteral("开餐台"));
    addCommand(popup_, "N23", QStringLiteral("手工预定"));
    addCommand(popup_, "N10", QStringLiteral("结帐"));
    addCommand(popup_, "N11", QStringLiteral("增加消费"));
    addCommand(popup_, "N27", QStringLiteral("预定信息查看"));
    addCommand(popup_, "N28", QStringLiteral("更换餐台"));
    addCommand(popup_, "N64", QStringLiteral("续交押金"));
    addCommand(popup_, "N29", QStringLiteral("餐台状态"));
    addCommand(popup_, "N30", QStringLiteral("帐单合并"));
    addCommand(popup_, "N32", QStringLiteral("帐单拆分"));
    addCommand(popup_, "N52", QStringLiteral("先走不结帐"));
    // Moving and merging bills have keys too (the pop-up shows them): they act
    // on the table selected on the board, as from the pop-up.
    for (const auto& [name, key] : {std::pair{"N28", Qt::Key_F3}, std::pair{"N30", Qt::Key_F4}}) {
        QAction* a = command(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        // Adding the actions to the window as well lets F3 and F4 fire while the pop-up is closed.
        addAction(a);
    }

    // addToolButton places its buttons into ToolBar1, so the bar has to exist before the first
    // call.
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // The F1, F2 and F5 in these captions match the hot keys that buildShell routes through hotKey
    // to these buttons.
    addToolButton("ToolButton4", QStringLiteral("选台F1"));
    addToolButton("ToolButton7", QStringLiteral("外卖F2"));
    addToolButton("ToolButton9", QStringLiteral("结账F5"));
    addToolButton("ToolButton13", QStringLiteral("营业查询"));
    addToolButton("ToolButton2", QStringLiteral("外卖查询"));
    addToolButton("ToolButton8", QStringLiteral("员工设置"));
    addToolButton("ToolButton12", QStringLiteral("挂单管理"));
    addToolButton("ToolButton6", QStringLiteral("商品采购"));
    addToolButton("ToolButton10", QStringLiteral("会员卡储值"));
    addToolButton("ToolButton1", QStringLiteral("会员查询"));
    addToolButton("ToolButton3", QStringLiteral("交班管理"));
    addToolButton("ToolButton14", QStringLiteral("未打印单据"));
    addToolButton("ToolButton15", QStringLiteral("扫码订单"));
    addToolButton("ToolButton5", QStringLiteral("退出系统"));
}

QAction* Tmain::addCommand(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Wraps the button in the tool bar's widget action and names that action with a "Holder" suffix.
// Hiding the holder hides the button: FormShow does this for ToolButton8, and hotKey checks the
// holder before pressing a button.
QToolButton* Tmain::addToolButton(const char* name, const QString& caption)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* holder = ToolBar1->addWidget(b);
    holder->setObjectName(QString::fromLatin1(name) + QStringLiteral("Holder"));
    return b;
}

// Searches all of the window's children recursively, menus and pop-up included, and returns
// nullptr for an unknown name.
QAction* Tmain::command(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

QToolButton* Tmain::toolButton(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName);
}

// Hands out a command after cutting the notYetOpen connection that buildShell made. A caller can
// then wire the real handler without the "not open" message also appearing. Before buildShell
// runs, there is nothing to disconnect.
QAction* Tmain::takeCommand(const QString& objectName)
{
    QAction* a = command(objectName);
    if (a)
        disconnect(a, &QAction::triggered, this, &Tmain::notYetOpen);
    return a;
}

// Works like takeCommand, for a tool button's clicked signal.
QToolButton* Tmain::takeToolButton(const QString& objectName)
{
    QToolButton* b = toolButton(objectName);
    if (b)
        disconnect(b, &QToolButton::clicked, this, &Tmain::notYetOpen);
    return b;
}

// Enables or disables each listed command by whether the operator holds its group and position. A
// name is tried as an action first, then as a tool button; a name found as neither is skipped.
// Example: an operator without group 2, position 2 loses N8, N11, N75, ToolButton4 and
// ToolButton15 at once.
void Tmain::applyRights(const Operator& state)
{
    for (const RightCommand& c : rightCommands) {
        const bool held = state.hasRight(c.group, c.position);
        const QString name = QString::fromLatin1(c.name);
        if (QAction* a = command(name))
            a->setEnabled(held);
        else if (QToolButton* b = toolButton(name))
            b->setEnabled(held);
    }
}

// The shared answer of every command that is not yet connected to a window.
void Tmain::notYetOpen()
{
    ui::showMessage(this, QStringLiteral("该功能尚未开通"));
}

} // namespace fd
