// The console shell: show steps, timers, hot keys, the note and status
// commands, the error log, the skin and the close confirmation.
#include "biz/session.h"
#include "tmain.h"
#include "biz/console/board.h"
#include "biz/console/tablestate.h"
#include "common/paths.h"
#include "common/dberror.h"
#include "common/buglog.h"
#include "biz/dinein/ordering.h"
#include "forms/common/ui.h"
#include "forms/checkout/tfkuaisu_jiezhang.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/console/tfgenggai_zhuangtai.h"
#include "forms/dinein/tftuicai_yuanyin_add.h"
#include "forms/dinein/txiaofei.h"
#include "forms/print/tfweidayin.h"
#include "biz/printing/printing.h"
#include "biz/printing/retry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace fd {

// Wires the shell once the menus, the tool bar and the detail panels exist. It looks commands up
// by object name and appends to the layouts of GroupBox5 and GroupBox3, so buildMenus and
// buildDetails have to run first.
void Tmain::buildShell()
{
    // hotKey emits quickCheckoutRequested with true for F5; this connection carries that flag to
    // openQuickCheckout.
    connect(this, &Tmain::quickCheckoutRequested, this, &Tmain::openQuickCheckout);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Timer2 refreshes the board every 35 seconds, but FormShow starts it only on a network
    // installation.
    Timer2->setInterval(35000);
    connect(Timer2, &QTimer::timeout, this, &Tmain::Timer2Timer);

    // The note of the selected table, under its memo.
    auto* note = new QPushButton(QStringLiteral("修改备注"), GroupBox5);
    note->setObjectName(QStringLiteral("Button8"));
    // Appended after Memo1, so the button sits at the bottom of the facts panel.
    GroupBox5->layout()->addWidget(note);
    connect(note, &QPushButton::clicked, this, &Tmain::Button8Click);

    // The handheld link's buttons: driven by the handheld settings, never shown.
    GroupBox4 = new QGroupBox(QStringLiteral("点菜宝"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* handheld = new QVBoxLayout(GroupBox4);
    auto* start = new QPushButton(QStringLiteral("启用"), GroupBox4);
    start->setObjectName(QStringLiteral("Button3"));
    auto* stop = new QPushButton(QStringLiteral("关闭"), GroupBox4);
    stop->setObjectName(QStringLiteral("Button4"));
    stop->setEnabled(false);
    handheld->addWidget(start);
    handheld->addWidget(stop);
    GroupBox4->setVisible(false);

    Memobugrz = new QPlainTextEdit(GroupBox3);
    Memobugrz->setObjectName(QStringLiteral("Memobugrz"));
    Memobugrz->setReadOnly(true);
    Memobugrz->setMaximumHeight(80);
    Memobugrz->setMinimumHeight(40);
    GroupBox3->layout()->addWidget(Memobugrz);

    const struct { int key; const char* button; } keys[] = {
        {Qt::Key_F1, "ToolButton4"}, {Qt::Key_F2, "ToolButton7"}, {Qt::Key_F5, "ToolButton9"}};
    // Each key goes through hotKey rather than straight to its button, so a disabled or hidden
    // button also silences its key.
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The key is copied into the lambda because the loop variable does not outlive the loop.
        const int key = k.key;
        connect(shortcut, &QShortcut::activated, this, [this, key] { hotKey(key); });
    }

    connect(command(QStringLiteral("N10")), &QAction::triggered, this, &Tmain::N10Click);
    connect(command(QStringLiteral("N29")), &QAction::triggered, this, &Tmain::N29Click);
    connect(toolButton(QStringLiteral("ToolButton9")), &QToolButton::clicked, this, &Tmain::ToolButton9Click);
    connect(toolButton(QStringLiteral("ToolButton5")), &QToolButton::clicked, this, &QWidget::close);
    connect(command(QStringLiteral("N26")), &QAction::triggered, this, [this] {
        // The manual is opened from the program's folder by the desktop's handler for .doc files.
        QDesktopServices::openUrl(QUrl::fromLocalFile(session_.folder.file(QStringLiteral("餐饮管理系统使用说明书.doc"))));
    });
    connect(command(QStringLiteral("N25")), &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("关于"),
                           session_.systemTitle() + QStringLiteral("\n版本 1.0\n前台收银、点菜、结帐、外卖与会员管理"));
    });
    connect(command(QStringLiteral("N3")), &QAction::triggered, this, [this] {
        // The editor is a modal dialog on the stack, destroyed when exec returns.
        TFtuicai_yuanyin_add editor(session_, this);
        editor.exec();
    });
    connect(command(QStringLiteral("N65")), &QAction::triggered, this, &Tmain::N65Click);
    connect(toolButton(QStringLiteral("ToolButton14")), &QToolButton::clicked, this, &Tmain::N65Click);

    // Commands whose areas are not built yet answer instead of doing nothing.
    static const char* const notBuilt[] = {
        "N4",  "N21", "N45", "N5",  "N57", "N6",  "N9",  "N12", "N31", "N17", "N19", "N2",  "N36", "N41",
        "N37", "N40", "N42", "N14", "N63", "N39", "N1",  "N56", "N49", "N53", "N55", "N46", "N47", "N24",
        "N22", "N54", "N15", "N16", "N18", "N34", "N33", "N20", "N7",  "N50", "N13", "N51", "N59", "N58",
        "N23", "N27", "N28", "N64", "N30", "N32", "N52", "N70", "N71", "N72", "N73", "N74", "N75"};
    // Each listed action gets notYetOpen; takeCommand removes that link when a real window claims
    // the command.
    for (const char* name : notBuilt)
        connect(command(QString::fromLatin1(name)), &QAction::triggered, this, &Tmain::notYetOpen);
    for (const char* name : {"ToolButton7", "ToolButton13", "ToolButton2", "ToolButton8", "ToolButton12",
                             "ToolButton6", "ToolButton10", "ToolButton1", "ToolButton3", "ToolButton15"})
        connect(toolButton(QString::fromLatin1(name)), &QToolButton::clicked, this, &Tmain::notYetOpen);

    // The skin: a style sheet beside the program.
    QFile skin(session_.folder.file(QStringLiteral("skin.skn")));
    if (skin.open(QIODevice::ReadOnly))
        skin_ = QString::fromUtf8(skin.readAll());
    applySkin(true);
}

// Switches the whole application's style sheet between skin_ and none; closeEvent uses this around
// its confirmation.
void Tmain::applySkin(bool on)
{
    if (!skin_.isEmpty())
        qApp->setStyleSheet(on ? skin_ : QString());
}

void Tmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

// Runs on every show. It hides network-only and edition-specific commands, then reloads the slots,
// the board, the taste list, the error log from bug.txt and the calls. firstShown is emitted only
// on the first show, while shown is emitted on each one.
void Tmain::FormShow()
{
    const Session& state = session_;
    const bool network = state.network();
    // Restoring data and the automatic backup settings are hidden on a network installation.
    command(QStringLiteral("N58"))->setVisible(!network);
    command(QStringLiteral("N59"))->setVisible(!network);
    const bool custom = state.sz.specialEdition == Edition::Custom;
    if (QAction* holder = findChild<QAction*>(QStringLiteral("ToolButton8Holder")))
        holder->setVisible(!custom);
    command(QStringLiteral("N5"))->setVisible(!custom);

    loadSlots();
    followClock_ = true; // a new show starts on the live board
    command(QStringLiteral("N2"))->setText(state.sz.venueType == VenueType::Teahouse ? QStringLiteral("存茶管理")
                                                                       : QStringLiteral("存货管理"));
    const bool restaurant = state.sz.venueType == VenueType::Restaurant;
    command(QStringLiteral("N50"))->setVisible(restaurant);
    GroupBox6->setVisible(restaurant);
    shuaxinmain();
    // Cleared first, so a disconnected venue or a failed query leaves the taste editor with an
    // empty list rather than a stale one.
    gridTastes_.clear();
    if (Db* db = session_.connected() ? &session_.venue() : nullptr)
        ui::guarded(this, [&] { gridTastes_ = dinein::tastes(*db); });
    setWindowTitle(state.systemTitle() + QStringLiteral("----") + QStringLiteral("1.0"));
    QFile bug(session_.folder.file(QStringLiteral("bug.txt")));
    // The file's text replaces the memo's, so the entries logError added since the last show are
    // reread from bug.txt.
    if (bug.open(QIODevice::ReadOnly))
        Memobugrz->setPlainText(QString::fromUtf8(bug.readAll()));
    if (network)
        Timer2->start();
    reloadCalls();
    if (!shownOnce_) {
        shownOnce_ = true;
        emit firstShown();
    }
    emit shown();
}

void Tmain::Timer2Timer()
{
    // Off while it refills, so a slow refill never runs twice at once.
    Timer2->stop();
    if (followClock()) {
        // The clock passed a slot end or midnight: every page shows the new slot.
        if (refillBoard(true))
            backgroundOk();
    } else {
        // While the board shows a date or slot picked by hand, only the current page's list is
        // refilled, for the areas assigned to that page. A page outside 0 to 9, or one without
        // areas, is skipped.
        QListWidget* list = currentList();
        const int page = PageControl1->currentIndex();
        if (list && page >= 0 && page < 10 && !pageAreas_[page].isEmpty()) {
            try {
                tianconglistv(list, pageAreas_[page]);
                backgroundOk();
            } catch (const DbError& e) {
                // Said once; the next tick tries again (the connection is made
                // again before its first statement).
                backgroundError(e);
            }
        }
    }
    // Restarted on every path, so a tick that had nothing to do still schedules the next one.
    Timer2->start();
}

// Maps F1 to ToolButton4, F2 to ToolButton7 and any other key to ToolButton9. It returns false
// without acting when the button is missing, disabled by rights or hidden through its holder.
// Example: F2 returns false for an operator without group 2, position 4.
bool Tmain::hotKey(int key)
{
    const char* name = key == Qt::Key_F1 ? "ToolButton4" : key == Qt::Key_F2 ? "ToolButton7" : "ToolButton9";
    QToolButton* b = toolButton(QString::fromLatin1(name));
    QAction* holder = findChild<QAction*>(QString::fromLatin1(name) + QStringLiteral("Holder"));
    if (!b || !b->isEnabled() || (holder && !holder->isVisible()))
        return false;
    if (key == Qt::Key_F5) {
        // The key shows the chooser modally; the tool button leaves the window usable.
        emit quickCheckoutRequested(true);
        return true;
    }
    b->click();
    return true;
}

void Tmain::logError(const QString& text)
{
    const QDateTime now = session_.now();
    // Each entry goes to the on-screen log with a timestamp and a full-width colon, and to bug.txt
    // with the same time.
    Memobugrz->appendPlainText(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'：' + text);
    appendBugLog(session_.folder.file(QStringLiteral("bug.txt")), now, text);
}

void Tmain::closeEvent(QCloseEvent* event)
{
    // The skin is lifted while the confirmation shows and put back only if the user stays.
    // exitConfirmed follows only an accepted close.
    applySkin(false);
    if (!ui::confirmAction(this, QStringLiteral("确实要离开吗？"), true)) {
        applySkin(true);
        event->ignore();
        return;
    }
    event->accept();
    emit exitConfirmed();
}

} // namespace fd
