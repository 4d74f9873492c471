// The console put together: its parts in their places, the long-lived windows
// it opens, and what changes with the operator, the venue and the icon set.
#include "tmain.h"
#include "forms/common/ui.h"
#include "biz/session.h"
#include "biz/dinein/ordercommit.h"
#include "common/dberror.h"
#include "forms/common/tguadan_mima.h"
#include "forms/checkout/tfkuaisu_jiezhang.h"
#include "forms/dinein/tfkuaisu_xuantai.h"
#include "forms/dinein/tkaidan.h"
#include "forms/dinein/txiaofei.h"
#include "forms/console/tfgenggai_zhuangtai.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace fd {

// Menus are built before the board and panels because the connects below look up commands and tool
// buttons by object name. buildShell comes after those connects, and the status bar is laid out
// last.
Tmain::Tmain(Session& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("main"));
    resize(1024, 700);

    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    buildBoard(central, left);
    buildDetails(central, right);
    buildCalls(central, right);
    loadSlots();
    // Stretch 3 to 2: the board column gets three fifths of the spare width.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    setCentralWidget(central);

    connect(this, &Tmain::openTableRequested, this, &Tmain::openTableWindow);
    connect(this, &Tmain::orderingRequested, this, &Tmain::openOrderingWindow);
    connect(this, &Tmain::statusWindowRequested, this, &Tmain::openStatusWindow);
    connect(command(QStringLiteral("N8")), &QAction::triggered, this, &Tmain::N8Click);
    connect(command(QStringLiteral("N11")), &QAction::triggered, this, &Tmain::N11Click);
    connect(toolButton(QStringLiteral("ToolButton4")), &QToolButton::clicked, this, &Tmain::ToolButton4Click);

    buildShell();

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Three panels: panel 0 shows the operator (setOperator), panel 1 takes all the stretch, and
    // panel 2 keeps its natural width.
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        statusBar()->addWidget(statusPanels_[i], i == 1 ? 1 : 0);
    }
    // A long message is cut at the window's edge rather than widening the window
    // past the screen.
    statusPanels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

Tmain::~Tmain() = default;

// Resets every venue-dependent command and widget to its full form, then hides or renames what the
// chosen type needs. Example: Teahouse hides N57, N63, N56, tool buttons 2 and 7, Button7, Edit2
// and GroupBox6; FootSpa hides the same except GroupBox6, and shows N64 with the hand-tag
// captions.
void Tmain::applyVenue(VenueType venueType)
{
    // Tool buttons are reached through QActions named after the button plus "Holder"; a missing
    // holder is skipped.
    auto setToolVisible = [this](const char* name, bool visible) {
        if (QAction* holder = findChild<QAction*>(QString::fromLatin1(name) + QStringLiteral("Holder")))
            holder->setVisible(visible);
    };
    // Start from the full set so a second login with another venue is right too.
    for (const char* n : {"N57", "N63", "N56", "N64"})
        command(QString::fromLatin1(n))->setVisible(true);
    setToolVisible("ToolButton2", true);
    setToolVisible("ToolButton7", true);
    GroupBox6->setVisible(true);
    Button7->setVisible(true);
    Edit2->setVisible(true);
    GroupBox5->setTitle(QStringLiteral("餐台信息"));
    Label1->setText(QStringLiteral("餐台名称："));
    toolButton(QStringLiteral("ToolButton4"))->setText(QStringLiteral("选台F1"));

    // N64 is shown only for the tagged venues below.
    command(QStringLiteral("N64"))->setVisible(false);
    const bool teahouse = venueType == VenueType::Teahouse;
    // These venues work with hand tags in place of tables, so the table captions are renamed for
    // them.
    const bool tagged = venueType == VenueType::FootSpa || venueType == VenueType::Bath || venueType == VenueType::Club
                        || venueType == VenueType::Beauty;
    if (teahouse || tagged) {
        for (const char* n : {"N57", "N63", "N56"})
            command(QString::fromLatin1(n))->setVisible(false);
        setToolVisible("ToolButton2", false);
        setToolVisible("ToolButton7", false);
        Button7->setVisible(false);
        Edit2->setVisible(false);
    }
    if (teahouse)
        GroupBox6->setVisible(false);
    if (tagged) {
        command(QStringLiteral("N64"))->setVisible(true);
        GroupBox5->setTitle(QStringLiteral("手牌信息"));
        Label1->setText(QStringLiteral("手牌信息"));
        toolButton(QStringLiteral("ToolButton4"))->setText(QStringLiteral("开手牌F1"));
    }
}

void Tmain::applyIconSet(BoardIconSet iconSet)
{
    // The board's list views take their large icons from this set.
    iconSet_ = iconSet;
    // Each item keeps its icon index in IconRole, so the new set redraws existing items without
    // reloading the board.
    for (QListWidget* list : ListViews_)
        for (int i = 0; i < list->count(); ++i)
            setItemIcon(list->item(i), list->item(i)->data(IconRole).toInt());
}

void Tmain::setOperator(const QString& user)
{
    statusPanels_[0]->setText(QStringLiteral("操作员：") + user);
}

void Tmain::ensureSecondaryWindows()
{
    // Each window is created the first time and reused after every later login,
    // so a second login never leaves two of them alive.
    if (secondaryCreated_ > 0)
        return;
    // The counter, read by secondaryWindowGenerations, becomes 1 and then stops every later call.
    ++secondaryCreated_;
    guadanMima_ = new Tguadan_mima(session_, this);
    kaidan_ = new Tkaidan(session_, this);
    // Tkaidan's signals refresh one table's icon, refresh the whole board, or open ordering for a
    // table.
    connect(kaidan_, &Tkaidan::tableChanged, this, &Tmain::shuaxindange);
    connect(kaidan_, &Tkaidan::boardChanged, this, &Tmain::shuaxinmain);
    connect(kaidan_, &Tkaidan::orderingWanted, this, &Tmain::openOrderingWindow);
    // Txiaofei shares the single Tguadan_mima prompt, so the prompt must be created first.
    xiaofei_ = new Txiaofei(session_, guadanMima_, this);
    connect(xiaofei_, &Txiaofei::boardChanged, this, &Tmain::shuaxinmain);
    // Both Txiaofei and the status dialog ask Button2Click to move the board back to today and the
    // current slot.
    connect(xiaofei_, &Txiaofei::currentSlotWanted, this, &Tmain::Button2Click);
    connect(xiaofei_, &Txiaofei::checkoutWanted, this, &Tmain::openCheckoutWindow);
    kuaisuJiezhang_ = new TFkuaisu_jiezhang(session_, this);
    // The quick checkout chooser and Txiaofei both end in the same checkout opener.
    connect(kuaisuJiezhang_, &TFkuaisu_jiezhang::checkoutChosen, this, &Tmain::openCheckoutWindow);
    genggaiZhuangtai_ = new TFgenggai_zhuangtai(session_, this);
    connect(genggaiZhuangtai_, &TFgenggai_zhuangtai::currentSlotWanted, this, &Tmain::Button2Click);
    connect(genggaiZhuangtai_, &TFgenggai_zhuangtai::boardChanged, this, &Tmain::shuaxinmain);
    kuaisuXuantai_ = new TFkuaisu_xuantai(session_, this);
    // The quick chooser's pick goes through openChosenTable, which sends it on by the table's
    // stored state.
    connect(kuaisuXuantai_, &TFkuaisu_xuantai::tableChosen, this, &Tmain::openChosenTable);
}

} // namespace fd
