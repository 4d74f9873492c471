#include "controller.h"
#include "biz/session.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"

#include <QApplication>

namespace fd {

Controller::Controller(Session& session, QObject* parent)
    : QObject(parent), session_(session), main_(new Tmain(session)), login_(new Tlogin(session, main_))
{
}

Controller::~Controller()
{
    delete login_;
    delete main_;
}

void Controller::start()
{
    // The login window stays alive, hidden, while an operator works; closing it
    // (or the main window, after its confirmation) ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    login_->show();
}

} // namespace fd
