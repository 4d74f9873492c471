// The main window's takeout commands and the takeout windows' wiring.
#include "biz/session.h"
#include "biz/takeout/desk.h"
#include "controller.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/members/tkehu_list.h"
#include "forms/takeout/tfdingdan_xiugai.h"
#include "forms/takeout/tfkuaican_waimai.h"
#include "forms/takeout/tfshoukuan_chengpi.h"
#include "forms/takeout/tfwaimai_dingdan_shanchu_rizhi.h"
#include "forms/takeout/tpeisongyuan_list.h"
#include "forms/takeout/tshoukuan.h"
#include "forms/takeout/txiaoshou.h"

#include <QAction>
#include <QToolButton>

namespace fd {

namespace {

// Copies the member card's customer fields into the takeout customer that entry windows show; any
// other fields of the takeout type keep their defaults.
takeout::Customer fromCard(const members::Customer& c)
{
    takeout::Customer t;
    t.id = c.id;
    t.phone = c.phone;
    t.name = c.name;
    t.area = c.area;
    t.address = c.address;
    t.remark = c.remark;
    t.company = c.company;
    return t;
}

} // namespace

// ToolButton7 opens a new ticket, ToolButton2 and N56 both open the desk, N15 opens the deletion
// log and N57 opens the courier list.
void Controller::wireTakeout()
{
    connect(main_->takeToolButton(QStringLiteral("ToolButton7")), &QToolButton::clicked, this,
            &Controller::openTakeoutTicket);
    connect(main_->takeToolButton(QStringLiteral("ToolButton2")), &QToolButton::clicked, this,
            &Controller::openTakeoutDesk);
    connect(main_->takeCommand(QStringLiteral("N56")), &QAction::triggered, this, &Controller::openTakeoutDesk);
    connect(main_->takeCommand(QStringLiteral("N15")), &QAction::triggered, this, &Controller::openTakeoutDeletionLog);
    connect(main_->takeCommand(QStringLiteral("N57")), &QAction::triggered, this, &Controller::openCouriers);
}

// Every window that saves takeout orders reports here; the desk reloads today's orders only if it
// has already been built, so a refresh never creates it.
void Controller::takeoutOrdersChanged()
{
    if (takeoutDesk_)
        takeoutDesk_->reloadToday();
}

// The desk is built once, parented to the main window, and kept for later opens. Its requests come
// back through the controller, so each follow-up window is also built once and shared.
TFkuaican_waimai& Controller::takeoutDesk()
{
    if (takeoutDesk_)
        return *takeoutDesk_;
    takeoutDesk_ = new TFkuaican_waimai(session_, main_->guadanMima(), main_);
    TFkuaican_waimai* desk = takeoutDesk_;
    connect(desk, &TFkuaican_waimai::newOrderRequested, this, &Controller::openTakeoutTicket);
    connect(desk, &TFkuaican_waimai::correctionRequested, this, &Controller::openTakeoutCorrection);
    connect(desk, &TFkuaican_waimai::paymentRequested, this, &Controller::openTakeoutPayment);
    connect(desk, &TFkuaican_waimai::deletionLogRequested, this, &Controller::openTakeoutDeletionLog);
    // A batch request hands the desk's chosen orders to the shared batch payment window and runs
    // it modally.
    connect(desk, &TFkuaican_waimai::batchRequested, this, [this](const std::vector<takeout::DeskOrder>& orders) {
        TFshoukuan_chengpi& batch = takeoutBatch();
        batch.offer(orders);
        batch.exec();
    });
    return *desk;
}

void Controller::wireCustomerPick(TakeoutEntry* entry)
{
    // The customer list in pick mode "销售" fills the entry window that asked.
    connect(entry, &TakeoutEntry::customerListRequested, entry, [this, entry] {
        // The connection's context is the entry window, so it ends with that window, and the
        // chosen card fills only the window that asked.
        pickCustomer(entry, QStringLiteral("销售"),
                     [entry](const members::Customer& c) { entry->showCustomer(fromCard(c)); });
    });
}

// Built once: its saved orders refresh the desk, and its customer-list request picks from the
// member list.
Txiaoshou& Controller::takeoutTicket()
{
    if (takeoutTicket_)
        return *takeoutTicket_;
    takeoutTicket_ = new Txiaoshou(session_, main_);
    connect(takeoutTicket_, &TakeoutEntry::ordersChanged, this, &Controller::takeoutOrdersChanged);
    wireCustomerPick(takeoutTicket_);
    return *takeoutTicket_;
}

TFdingdan_xiugai& Controller::takeoutCorrection()
{
    if (takeoutCorrection_)
        return *takeoutCorrection_;
    takeoutCorrection_ = new TFdingdan_xiugai(session_, main_);
    connect(takeoutCorrection_, &TakeoutEntry::ordersChanged, this, &Controller::takeoutOrdersChanged);
    // A correction can also ask for payment, which opens the same shared payment window the desk
    // uses.
    connect(takeoutCorrection_, &TFdingdan_xiugai::paymentRequested, this, &Controller::openTakeoutPayment);
    wireCustomerPick(takeoutCorrection_);
    return *takeoutCorrection_;
}

Tshoukuan& Controller::takeoutPayment()
{
    if (!takeoutPayment_) {
        // Created on first use and reused; its saved payments refresh the desk.
        takeoutPayment_ = new Tshoukuan(session_, main_);
        connect(takeoutPayment_, &Tshoukuan::ordersChanged, this, &Controller::takeoutOrdersChanged);
    }
    return *takeoutPayment_;
}

TFshoukuan_chengpi& Controller::takeoutBatch()
{
    if (!takeoutBatch_) {
        takeoutBatch_ = new TFshoukuan_chengpi(session_, main_);
        connect(takeoutBatch_, &TFshoukuan_chengpi::ordersChanged, this, &Controller::takeoutOrdersChanged);
    }
    return *takeoutBatch_;
}

TFwaimai_dingdan_shanchu_rizhi& Controller::takeoutDeletionLog()
{
    // Unlike the other takeout windows, the deletion log connects no signals back to the
    // controller.
    if (!takeoutDeletionLog_)
        takeoutDeletionLog_ = new TFwaimai_dingdan_shanchu_rizhi(session_, main_);
    return *takeoutDeletionLog_;
}

void Controller::openTakeoutTicket()
{
    takeoutTicket().exec();
}

void Controller::openTakeoutTicketFor(const QString& phone)
{
    Txiaoshou& ticket = takeoutTicket();
    // Stays empty when the phone is empty or the guarded lookup does not set it; the ticket then
    // opens with the number alone.
    std::optional<takeout::Customer> known;
    if (!phone.isEmpty())
        ui::guarded(main_, [&] { known = takeout::customerByPhone(session_, phone); });
    ticket.prepareFor(phone, known);
    ticket.exec();
}

void Controller::openTakeoutDesk()
{
    takeoutDesk().exec();
}

void Controller::openTakeoutCorrection(const QString& orderNo, bool paid)
{
    TFdingdan_xiugai& w = takeoutCorrection();
    // The order number and the lock go onto the shared window before exec, so each open shows the
    // order that was asked for. A paid order opens locked, and the notice about it is shown over
    // the desk first, which builds the desk if it does not exist yet.
    w.liushuihao = orderNo;
    w.setLocked(paid);
    if (paid)
        ui::showMessage(&takeoutDesk(), QString::fromUtf16(takeout::OrderLocked));
    w.exec();
}

void Controller::openTakeoutPayment(const QString& orderNo, const QString& name)
{
    // Modal like the desk or the correction it comes from: a window beside a
    // modal one would take no input.
    Tshoukuan& w = takeoutPayment();
    // The shared window gets the order and the member name before each run.
    w.liushuihao = orderNo;
    w.huiyuanXingming = name;
    w.exec();
}

void Controller::openTakeoutDeletionLog()
{
    takeoutDeletionLog().exec();
}

void Controller::openCouriers()
{
    // Built fresh on the stack for every open and destroyed when its modal run ends, unlike the
    // cached takeout windows.
    Tpeisongyuan_list w(session_, main_);
    w.exec();
}

} // namespace fd
