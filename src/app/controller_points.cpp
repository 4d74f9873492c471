// The main window's commands for points, stored goods, follow-ups and the
// reminders shown after login.
#include "controller.h"
#include "biz/members/followups.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/members/tfcuncha_add.h"
#include "forms/members/tfcuncha_guanli.h"
#include "forms/members/tfhuifang_chaxun.h"
#include "forms/members/tfjifen_duihuan.h"
#include "forms/members/tfjifen_duihuan_chaxun.h"
#include "forms/members/tfkehu_huifang.h"
#include "forms/members/tkehu_list.h"
#include "forms/members/tshengri_tixing.h"
#include "forms/members/ttixing_shezhi.h"
#include "forms/members/tweixiaofei_tx.h"

#include <QAction>
#include <QTimer>

namespace fd {

void Controller::wirePointsAndFollowUps()
{
    // command binds a menu entry's name to a member function that opens a window.
    const auto command = [this](const char* name, void (Controller::*open)()) {
        connect(main_->takeCommand(QString::fromLatin1(name)), &QAction::triggered, this, open);
    };
    command("N16", &Controller::openPointsExchange);
    command("N18", &Controller::openExchangeQuery);
    command("N2", &Controller::openStoredTea);
    command("N34", &Controller::openFollowUps);
    command("N33", &Controller::openFollowUpQuery);
    command("N6", &Controller::openReminderSettings);
    // The reminder windows are kept, so these entries show the same window login may have shown,
    // with the rows it last loaded.
    connect(main_->takeCommand(QStringLiteral("N9")), &QAction::triggered, this, [this] { birthdayReminder().show(); });
    connect(main_->takeCommand(QStringLiteral("N12")), &QAction::triggered, this, [this] { noVisitReminder().show(); });
    // After the main window is up.
    connect(login_, &Tlogin::loggedIn, this, [this] { QTimer::singleShot(0, this, &Controller::showReminders); });
}

void Controller::pickCustomer(QObject* owner, const QString& mode,
                              const std::function<void(const members::Customer&)>& picked)
{
    Tkehu_list& list = customerList();
    // One taker at a time: a new opener replaces the last one's; the
    // connection ends with the list's next pick, its closing, or the opener.
    for (QObject* old : list.findChildren<QObject*>(QStringLiteral("customerTaker"), Qt::FindDirectChildrenOnly))
        delete old;
    // The mode goes both to the list and into the taker, which ignores a pick made under another
    // mode. For example, a pick reported as 存茶添加 is dropped by a taker waiting for 积分兑换.
    list.pickMode = mode;
    // The taker is a child of the list, found again by its object name. Deleting it ends both of
    // its connections.
    auto* taker = new QObject(&list);
    taker->setObjectName(QStringLiteral("customerTaker"));
    // If the opener is destroyed first, its taker goes too, so the pick is never handed to a
    // window that is gone.
    connect(owner, &QObject::destroyed, taker, &QObject::deleteLater);
    connect(&list, &Tkehu_list::customerPicked, taker, [taker, picked, mode](const QString& m, const members::Customer& c) {
        if (m != mode)
            return;
        picked(c);
        // Each taker delivers one pick and then deletes itself.
        taker->deleteLater();
    });
    connect(&list, &QDialog::finished, taker, &QObject::deleteLater);
    // When the list is already visible, exec is not run again. The list is raised and this call
    // returns at once, and the pick arrives later through the taker.
    if (list.isVisible()) {
        // Already open for another window: it now picks for this one.
        list.raise();
        list.activateWindow();
        return;
    }
    list.exec();
}

void Controller::openPointsExchange()
{
    TFjifen_duihuan w(session_, main_);
    connect(&w, &TFjifen_duihuan::customerListRequested, this, [this, &w](const QString& cardNo) {
        // The typed number goes into the list's "手工编码" box, the name search is emptied.
        customerList().showCode(cardNo);
        // The pick fills this exchange window. Its taker goes when the window is destroyed at the
        // end of exec.
        pickCustomer(&w, QStringLiteral("积分兑换"), [&w](const members::Customer& c) { w.setCustomer(c); });
    });
    w.exec();
}

void Controller::openExchangeQuery()
{
    TFjifen_duihuan_chaxun w(session_, main_);
    w.exec();
}

void Controller::openStoredTea()
{
    TFcuncha_guanli w(session_, main_);
    // Outside teahouses the same window is titled as general stock.
    if (session_.sz.venueType != VenueType::Teahouse)
        w.setWindowTitle(QStringLiteral("存货管理"));
    // Each add editor asks for its own pick, and the editor, not the manager window, owns the
    // taker.
    connect(&w, &TFcuncha_guanli::customerListRequested, this, [this](TFcuncha_add* editor) {
        pickCustomer(editor, QStringLiteral("存茶添加"),
                     [editor](const members::Customer& c) { editor->setCustomer(c); });
    });
    w.exec();
}

void Controller::openFollowUps()
{
    TFkehu_huifang w(session_, main_);
    w.exec();
}

void Controller::openFollowUpQuery()
{
    TFhuifang_chaxun w(session_, main_);
    w.exec();
}

void Controller::openReminderSettings()
{
    // Made once and reused.
    if (!reminderSettings_)
        reminderSettings_ = new Ttixing_shezhi(session_, main_);
    reminderSettings_->exec();
}

Tshengri_tixing& Controller::birthdayReminder()
{
    if (!birthdays_)
        birthdays_ = new Tshengri_tixing(session_, main_);
    return *birthdays_;
}

Tweixiaofei_tx& Controller::noVisitReminder()
{
    if (!noVisit_)
        noVisit_ = new Tweixiaofei_tx(session_, main_);
    return *noVisit_;
}

void Controller::showReminders()
{
    members::ReminderSettings r;
    // If reading the settings fails, guarded returns false and no reminder is shown.
    if (!ui::guarded(main_, [&] { r = members::reminderSettings(session_.venue()); }))
        return;
    if (r.birthdays) {
        Tshengri_tixing& w = birthdayReminder();
        // Each reminder is reloaded and shown only when it has rows, so an empty reminder stays
        // hidden.
        w.reload();
        if (w.rowCount() > 0)
            w.show();
    }
    if (r.noVisit) {
        Tweixiaofei_tx& w = noVisitReminder();
        w.reload();
        if (w.rowCount() > 0)
            w.show();
    }
}

} // namespace fd
