// The main window's commands for credit bills.
#include "controller.h"
#include "forms/checkout/tguadan_chaxun.h"
#include "forms/console/tmain.h"

#include <QAction>
#include <QToolButton>

namespace fd {

void Controller::wireCredit()
{
    connect(main_->takeCommand(QStringLiteral("N22")), &QAction::triggered, this, &Controller::openCreditList);
    connect(main_->takeToolButton(QStringLiteral("ToolButton12")), &QToolButton::clicked, this,
            &Controller::openCreditList);
}

// A new list is made each time, with the administrator prompt. A settlement reloads the board
// through Button2Click, and a failed posting goes to the main window's error log.
void Controller::openCreditList()
{
    Tguadan_chaxun list(session_, main_->guadanMima(), main_);
    connect(&list, &Tguadan_chaxun::settled, main_, &Tmain::Button2Click);
    connect(&list, &Tguadan_chaxun::postingFailed, main_, &Tmain::logError);
    list.exec();
}

} // namespace fd
