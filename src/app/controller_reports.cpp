// The main window's commands for the handover, the bill query and the register.
#include "controller.h"
#include "forms/common/ui.h"
#include "forms/finance/tfeiyong_chaxun.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/reports/tdangri_yewu.h"
#include "forms/reports/tfcaipin_xiaoshou_huizong.h"
#include "forms/reports/tftuicai_chaxun.h"
#include "forms/reports/tfxiaoshou_caipin_chaxun.h"
#include "forms/reports/tfxiaoshou_tongjitu.h"
#include "forms/reports/tfyewu_huizong.h"
#include "forms/reports/tfyichang_baobiao.h"
#include "forms/reports/tticheng_chaxun.h"
#include "forms/reports/tfjiaoban_guanli.h"

#include <QAction>
#include <QToolButton>

namespace fd {

void Controller::wireReports()
{
    // Daily bills open from menu N1 or ToolButton13. The handover has only ToolButton3.
    connect(main_->takeCommand(QStringLiteral("N1")), &QAction::triggered, this, &Controller::openDailyBills);
    connect(main_->takeToolButton(QStringLiteral("ToolButton13")), &QToolButton::clicked, this,
            &Controller::openDailyBills);
    connect(main_->takeToolButton(QStringLiteral("ToolButton3")), &QToolButton::clicked, this,
            &Controller::openHandover);
    connect(main_->takeCommand(QStringLiteral("N39")), &QAction::triggered, this, &Controller::openRegister);
    // The sales queries: each opens modal on its own data.
    const auto query = [this]<class Window>(const char* command) {
        connect(main_->takeCommand(QString::fromLatin1(command)), &QAction::triggered, this, [this] {
            Window w(session_, main_);
            w.exec();
        });
    };
    // Each call below binds one query window type to its menu entry.
    query.operator()<TFyewu_huizong>("N46");
    query.operator()<TFxiaoshou_tongjitu>("N47");
    query.operator()<TFxiaoshou_caipin_chaxun>("N49");
    query.operator()<TFcaipin_xiaoshou_huizong>("N53");
    query.operator()<TFtuicai_chaxun>("N55");
    query.operator()<Tticheng_chaxun>("N24");
    query.operator()<TFyichang_baobiao>("N73");
}

void Controller::openRegister()
{
    Tfeiyong_chaxun w(session_, main_);
    w.exec();
}

void Controller::openHandover()
{
    TFjiaoban_guanli w(session_, main_);
    // After a handover the main window is hidden and login moves on to the next shift.
    connect(&w, &TFjiaoban_guanli::handedOver, this, [this] {
        main_->hide();
        login_->nextShift();
    });
    w.exec();
}

void Controller::openDailyBills()
{
    Tdangri_yewu w(session_, main_);
    connect(&w, &Tdangri_yewu::editBillRequested, &w, [this, &w](const QString& billNo) {
        openBillEdit(billNo);
        // openBillEdit runs its editor modally, so this reload comes after the editor closes. The
        // reload also runs when prepare refused the bill.
        w.Button1Click(); // the edited bill as it is stored now
    });
    w.exec();
}

} // namespace fd
