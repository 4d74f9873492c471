#include "controller.h"
#include "biz/session.h"
#include "common/runtime.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/members/thuiyuanka_banli.h"
#include "forms/members/thuiyuanka_chaxun.h"
#include "forms/members/tkehu_list.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace fd {

Controller::Controller(Session& session, QObject* parent)
    : QObject(parent), session_(session), main_(new Tmain(session)), login_(new Tlogin(session, main_))
{
    connect(login_, &Tlogin::loggedIn, this, &Controller::loggedIn);
    ui::fitDialogsTo(main_);
    connect(main_->takeCommand(QStringLiteral("N31")), &QAction::triggered, this, &Controller::openCustomerList);
    connect(main_->takeToolButton(QStringLiteral("ToolButton1")), &QToolButton::clicked, this,
            &Controller::openCustomerList);
    connect(main_->takeCommand(QStringLiteral("N17")), &QAction::triggered, this, &Controller::openRecharge);
    connect(main_->takeToolButton(QStringLiteral("ToolButton10")), &QToolButton::clicked, this,
            &Controller::openRecharge);
    connect(main_->takeCommand(QStringLiteral("N19")), &QAction::triggered, this, &Controller::openCardQuery);
}

Controller::~Controller()
{
    delete login_;
    delete main_;
}

void Controller::start()
{
    publishPrintState(session_);
    // The login window stays alive, hidden, while an operator works; closing it
    // (or the main window, after its confirmation) ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    login_->show();
}

void Controller::loggedIn()
{
    publishPrintState(session_);
}

Tkehu_list& Controller::customerList()
{
    if (!customerList_)
        customerList_ = new Tkehu_list(session_, main_);
    return *customerList_;
}

void Controller::openCustomerList()
{
    Tkehu_list& list = customerList();
    list.pickMode.clear();
    list.exec();
}

void Controller::openRecharge()
{
    // Made after login, when the administrator prompt exists.
    if (!recharge_)
        recharge_ = new Thuiyuanka_banli(session_, main_->guadanMima(), main_);
    recharge_->exec();
}

void Controller::openCardQuery()
{
    if (!cardQuery_)
        cardQuery_ = new Thuiyuanka_chaxun(session_, main_);
    cardQuery_->exec();
}

void publishPrintState(const Session& session)
{
    Runtime& r = rt();
    r.sz = session.sz;
    r.currentUser = session.op.name;
    r.venueName = session.venueInfo.name;
    r.venuePhone = session.venueInfo.phone;
    r.venueAddress = session.venueInfo.address;
    r.receiptFooter3 = session.venueInfo.receiptFooter3;
    r.receiptLeftMargin = session.venueInfo.receiptLeftMargin;
    r.dateSeparator = session.dateSeparator;
}

} // namespace fd
