#include "controller.h"
#include "biz/session.h"
#include "common/runtime.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"

#include <QApplication>

namespace fd {

Controller::Controller(Session& session, QObject* parent)
    : QObject(parent), session_(session), main_(new Tmain(session)), login_(new Tlogin(session, main_))
{
    connect(login_, &Tlogin::loggedIn, this, &Controller::loggedIn);
    wireAccessAndReservations();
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
