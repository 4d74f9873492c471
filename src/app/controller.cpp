#include "controller.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "common/runtime.h"
#include "forms/basedata/tfguqing.h"
#include "forms/basedata/tfkouwei_shezhi.h"
#include "forms/basedata/tfuwuyuan_list.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/print/tmuban_sheji.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace fd {

Controller::Controller(Session& session, QObject* parent)
    : QObject(parent), session_(session), main_(new Tmain(session)), login_(new Tlogin(session, main_))
{
    connect(login_, &Tlogin::loggedIn, this, &Controller::loggedIn);
    wireBaseData();
}

void Controller::wireBaseData()
{
    connect(main_->command(QStringLiteral("N4")), &QAction::triggered, this, &Controller::openBaseData);
    connect(main_->command(QStringLiteral("N5")), &QAction::triggered, this, &Controller::openStaff);
    connect(main_->toolButton(QStringLiteral("ToolButton8")), &QToolButton::clicked, this, &Controller::openStaff);
    connect(main_->command(QStringLiteral("N45")), &QAction::triggered, this, &Controller::openTastes);
    connect(main_->command(QStringLiteral("N14")), &QAction::triggered, this, &Controller::openSoldOut);
    connect(main_->command(QStringLiteral("N63")), &QAction::triggered, this, &Controller::openIngredientSoldOut);
}

void Controller::openBaseData()
{
    Tjichu_ziliao w(session_, main_);
    // Switches are in the session already; the printing layer keeps a copy.
    connect(&w, &Tjichu_ziliao::switchesChanged, this, [this] { publishPrintState(session_); });
    connect(&w, &Tjichu_ziliao::venueDetailsChanged, this, [this, &w] {
        ui::guarded(&w, [&] { login::loadVenueSettings(session_.venue(), session_.venueInfo); });
        publishPrintState(session_);
    });
    connect(&w, &Tjichu_ziliao::tablesChanged, main_, &Tmain::shuaxinmain);
    connect(&w, &Tjichu_ziliao::designRequested, &w, [&w](const QString& layout) {
        Tmuban_sheji designer(layout, &w);
        designer.exec();
    });
    w.exec();
    main_->shuaxinmain();
}

void Controller::openStaff()
{
    Tfuwuyuan_list w(session_, main_);
    w.exec();
}

void Controller::openTastes()
{
    Tfkouwei_shezhi w(session_, main_);
    w.exec();
}

void Controller::openSoldOut()
{
    TFquanpin_guqing w(session_, main_);
    w.exec();
}

void Controller::openIngredientSoldOut()
{
    TFpeiliao_guqing w(session_, main_);
    w.exec();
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
