// The board pop-up's commands that reorganise open bills (change table, merge,
// split, leave unpaid, further deposit) and the correction of a settled bill.
#include "biz/session.h"
#include "controller.h"
#include "forms/console/tmain.h"
#include "forms/dinein/tfgenghuan_cantai.h"
#include "forms/dinein/tfxianzou_bujiezhang.h"
#include "forms/dinein/tfxiugai_zhangdan.h"
#include "forms/dinein/tfxujiao_yajin.h"
#include "forms/dinein/tzhangdan_chaifen.h"
#include "forms/dinein/tzhangdan_hebin.h"

#include <QAction>

namespace fd {

// Each command name is taken from the main window's menu and bound to its opener. The openers that
// keep a window make it on first use and connect its signal only then, so opening it again adds no
// duplicate connection.
void Controller::wireBillCommands()
{
    connect(main_->takeCommand(QStringLiteral("N28")), &QAction::triggered, this, &Controller::openTableChange);
    connect(main_->takeCommand(QStringLiteral("N30")), &QAction::triggered, this, &Controller::openMerge);
    connect(main_->takeCommand(QStringLiteral("N32")), &QAction::triggered, this, &Controller::openSplit);
    connect(main_->takeCommand(QStringLiteral("N52")), &QAction::triggered, this, &Controller::openLeaveUnpaid);
    connect(main_->takeCommand(QStringLiteral("N64")), &QAction::triggered, this, &Controller::openDeposit);
}

void Controller::backToCurrentSlot()
{
    main_->Button2Click();
}

void Controller::openTableChange()
{
    // occupiedSelection is given the ending for its refusal text. An empty result means no table
    // can be used, and the opener stops here.
    const QString tableNo = main_->occupiedSelection(QStringLiteral("，无法更换餐台"));
    if (tableNo.isEmpty())
        return;
    if (!tableChange_) {
        tableChange_ = new TFgenghuan_cantai(session_, main_);
        connect(tableChange_, &TFgenghuan_cantai::tableChanged, this, &Controller::backToCurrentSlot);
    }
    // The same window is reused, so prepare loads the chosen table each time before the window is
    // shown modally.
    tableChange_->prepare(tableNo);
    tableChange_->exec();
}

void Controller::openMerge()
{
    // Built fresh for each command and destroyed when exec returns, so its connection ends with
    // it.
    Tzhangdan_hebin window(session_, main_);
    connect(&window, &Tzhangdan_hebin::merged, this, &Controller::backToCurrentSlot);
    window.exec();
}

void Controller::openSplit()
{
    if (!split_) {
        split_ = new Tzhangdan_chaifen(session_, main_);
        connect(split_, &Tzhangdan_chaifen::split, this, &Controller::backToCurrentSlot);
    }
    split_->prepare();
    split_->exec();
}

void Controller::openLeaveUnpaid()
{
    const QString tableNo = main_->occupiedSelection(QStringLiteral("，无法结帐"), true);
    if (tableNo.isEmpty())
        return;
    if (!leaveUnpaid_) {
        leaveUnpaid_ = new TFxianzou_bujiezhang(session_, main_);
        // Leaving unpaid and the deposit refresh the board through shuaxinmain instead of going
        // back through backToCurrentSlot.
        connect(leaveUnpaid_, &TFxianzou_bujiezhang::tableLeft, main_, &Tmain::shuaxinmain);
    }
    leaveUnpaid_->prepare(tableNo);
    leaveUnpaid_->exec();
}

void Controller::openDeposit()
{
    const QString tableNo = main_->occupiedSelection(QStringLiteral("，无法续交押金"));
    if (tableNo.isEmpty())
        return;
    if (!deposit_) {
        deposit_ = new TFxujiao_yajin(session_, main_);
        connect(deposit_, &TFxujiao_yajin::depositChanged, main_, &Tmain::shuaxinmain);
    }
    deposit_->prepare(tableNo);
    deposit_->exec();
}

void Controller::openBillEdit(const QString& billNo)
{
    if (!billEdit_) {
        // Its administrator prompt is one of the windows made at login.
        main_->ensureSecondaryWindows();
        // ensureSecondaryWindows must run before guadanMima is read, so the prompt handed to the
        // editor exists.
        billEdit_ = new TFxiugai_zhangdan(session_, main_->guadanMima(), main_);
    }
    // A bill that prepare refuses is never shown, and the editor stays made for the next call.
    if (billEdit_->prepare(billNo))
        billEdit_->exec();
}

} // namespace fd
