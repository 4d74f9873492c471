// The main window's commands for operators, passwords and reservations.
#include "biz/login/operators.h"
#include "biz/session.h"
#include "controller.h"
#include "forms/common/ui.h"
#include "forms/console/tfyuding_xinxi.h"
#include "forms/console/tmain.h"
#include "forms/console/tyuding.h"
#include "forms/login/txiugai_mima.h"
#include "forms/login/tyonghu_shezhi.h"
#include "forms/members/tkehu_list.h"

#include <QAction>
#include <QListWidget>

namespace fd {

void Controller::wireAccessAndReservations()
{
    // Each of the four commands is taken by name and opens its window through the matching slot
    // below.
    connect(main_->takeCommand(QStringLiteral("N7")), &QAction::triggered, this, &Controller::openUserSettings);
    connect(main_->takeCommand(QStringLiteral("N20")), &QAction::triggered, this, &Controller::openPasswordChange);
    connect(main_->takeCommand(QStringLiteral("N23")), &QAction::triggered, this, &Controller::openReservation);
    connect(main_->takeCommand(QStringLiteral("N27")), &QAction::triggered, this, &Controller::openReservationList);
}

void Controller::openUserSettings()
{
    Tyonghu_shezhi settings(session_, main_);
    connect(&settings, &Tyonghu_shezhi::operatorRenamed, this, [this](const QString& from, const QString& to) {
        // Only a rename of the logged-in operator changes the session and the operator shown on
        // the main window.
        if (from != session_.op.name)
            return;
        session_.op.name = to;
        main_->setOperator(to);
    });
    settings.exec();
    // The operator's own rights may have changed: the commands follow them. An
    // operator deleted meanwhile keeps his rights until he logs out.
    ui::guarded(main_, [&] {
        // Rights are replaced and the commands reapplied only when reloadRights yields a value;
        // otherwise the current rights stay in force.
        if (const auto rights = login::reloadRights(session_.venue(), session_.op.name)) {
            session_.op.rights = *rights;
            main_->applyRights(session_.op);
        }
    });
}

void Controller::openPasswordChange()
{
    Txiugai_mima window(session_, main_);
    window.exec();
}

void Controller::openReservation()
{
    // When this returns null, no reservation window opens.
    QListWidgetItem* item = main_->selectedOrSay();
    if (!item)
        return;
    // Not blocking: the board stays usable while the reservation is typed.
    auto* window = new Tyuding(session_, item->data(Tmain::TableNoRole).toString(), main_);
    // The window is created on the heap and deleted on close, because this method returns while
    // the window is still open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &Tyuding::reserved, main_, &Tmain::shuaxinmain);
    // The window is handed to pickCustomer as owner, so the chosen customer is passed on only to
    // this window and only while it exists.
    connect(window, &Tyuding::customerPickRequested, window, [this, window] {
        pickCustomer(window, QStringLiteral("手工预定"), [window](const members::Customer& c) {
            window->setCustomer(QString::number(c.id), c.name, c.phone);
        });
    });
    window->show();
}

void Controller::openReservationList()
{
    QListWidget* list = main_->currentList();
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // A table number is taken only from a current item that is also selected. Otherwise the window
    // is prepared with an empty number.
    const QString tableNo = item && item->isSelected() ? item->data(Tmain::TableNoRole).toString() : QString();
    TFyuding_xinxi window(session_, main_);
    connect(&window, &TFyuding_xinxi::reservationCancelled, main_, &Tmain::shuaxinmain);
    // prepare runs before exec, so the window already has the table number when it is shown.
    window.prepare(tableNo);
    window.exec();
}

} // namespace fd
