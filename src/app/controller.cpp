/*
 * Builds the main and login windows and connects the main window's menu commands and tool buttons
 * to the windows that serve them. The destructor undoes that wiring. The constructor takes each
 * command from the main window by name and leaves the rest of the wiring to the wire* groups. The
 * quit connection on exitConfirmed is made last. Occasional modal windows live on the stack of
 * their open* slot. The customer list, recharge and card-query windows are made on first use,
 * kept, and given main_ as their parent.
 */
#include "controller.h"
#include "app/guestordering.h"
#include "app/kitchendisplay.h"
#include "app/maintenance.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/basedata/tfpeiliao_guqing.h"
#include "forms/basedata/tfquanpin_guqing.h"
#include "forms/basedata/tfkouwei_shezhi.h"
#include "forms/basedata/tfuwuyuan_list.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "forms/common/tguadan_mima.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tlogin.h"
#include "forms/members/thuiyuanka_banli.h"
#include "forms/members/thuiyuanka_chaxun.h"
#include "forms/members/tkehu_list.h"
#include "forms/phone/txiaoshou2.h"
#include "forms/print/tmuban_sheji.h"
#include "print/printer.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

namespace fd {

Controller::Controller(Session& session, QObject* parent)
    : QObject(parent), session_(session), main_(new Tmain(session)), login_(new Tlogin(session, main_))
{
    ui::fitDialogsTo(main_);
    connect(login_, &Tlogin::exitRequested, qApp, &QCoreApplication::quit);
    // The menu entry and the tool button lead to the same slot, so both routes reach the same kept
    // list.
    connect(main_->takeCommand(QStringLiteral("N31")), &QAction::triggered, this, &Controller::openCustomerList);
    connect(main_->takeToolButton(QStringLiteral("ToolButton1")), &QToolButton::clicked, this,
            &Controller::openCustomerList);
    connect(main_->takeCommand(QStringLiteral("N17")), &QAction::triggered, this, &Controller::openRecharge);
    connect(main_->takeToolButton(QStringLiteral("ToolButton10")), &QToolButton::clicked, this,
            &Controller::openRecharge);
    connect(main_->takeCommand(QStringLiteral("N19")), &QAction::triggered, this, &Controller::openCardQuery);
    wireBaseData();
    wireAccessAndReservations();
    wireCredit();
    wireInventory();
    wireTakeout();
    wireBillCommands();
    wireReports();
    wirePointsAndFollowUps();
    wirePhone();
    wireKitchen(this, session_, *main_);
    wireGuestOrdering(this, session_, *main_);
    wireHandheld();
    wireMaintenance(this, session_, *main_);
    wireFailures();
    // Last, so whatever runs on exit (the backup on close) has run first.
    connect(main_, &Tmain::exitConfirmed, qApp, &QCoreApplication::quit);
}

void Controller::wireFailures()
{
    // The engine's text of a failure shown at any window goes to the error log
    // (and bug.txt), dated by the session's clock.
    session_.notices->errorLog = [this](const QString& text) { main_->logError(text); };
    // Where a document saved as PDF went, said where the cashier looks.
    session_.printers().savedPdf = [this](const QString& file) {
        main_->statusBar()->showMessage(QStringLiteral("已保存PDF文件：") + QDir::toNativeSeparators(file), 30000);
    };
    // With no database connection there are no listeners to install. The destructor makes the same
    // check before it removes them.
    if (!session_.connected())
        return;
    // Both the venue database and the local database report connection changes to the main window.
    for (Db* db : {&session_.venue(), &session_.local()})
        db->setConnectionListener([this](const ConnectionEvent& e) { main_->connectionChanged(e); });
}

void Controller::wireBaseData()
{
    connect(main_->takeCommand(QStringLiteral("N4")), &QAction::triggered, this, &Controller::openBaseData);
    connect(main_->takeCommand(QStringLiteral("N5")), &QAction::triggered, this, &Controller::openStaff);
    connect(main_->takeToolButton(QStringLiteral("ToolButton8")), &QToolButton::clicked, this, &Controller::openStaff);
    connect(main_->takeCommand(QStringLiteral("N45")), &QAction::triggered, this, &Controller::openTastes);
    connect(main_->takeCommand(QStringLiteral("N14")), &QAction::triggered, this, &Controller::openSoldOut);
    connect(main_->takeCommand(QStringLiteral("N63")), &QAction::triggered, this, &Controller::openIngredientSoldOut);
}

void Controller::openBaseData()
{
    Tjichu_ziliao w(session_, main_);
    // Switches are in the session already; venue details are read again.
    connect(&w, &Tjichu_ziliao::venueDetailsChanged, this, [this, &w] {
        ui::guarded(&w, [&] { login::loadVenueSettings(session_.venue(), session_.venueInfo); });
    });
    connect(&w, &Tjichu_ziliao::tablesChanged, main_, &Tmain::shuaxinmain);
    connect(&w, &Tjichu_ziliao::designRequested, &w, [this, &w](const QString& layout) {
        Tmuban_sheji designer(session_.folder, layout, &w);
        designer.exec();
    });
    w.exec();
    // The board is refreshed once more after the window closes, whether or not tablesChanged
    // fired.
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
    // The installed callbacks capture this and main_. They are cleared first so that a failure or
    // PDF save reported later cannot reach a deleted window.
    session_.notices->errorLog = {};
    session_.printers().savedPdf = {};
    if (session_.connected())
        for (Db* db : {&session_.venue(), &session_.local()})
            db->setConnectionListener({});
    // data() is null for a window that was already deleted elsewhere, and deleting null does
    // nothing.
    for (auto& [number, window] : phoneOrders_)
        delete window.data();
    for (QPointer<Txiaoshou2>& window : retiredOrders_)
        delete window.data();
    // Deleted in the reverse of construction order: login_ first, then the main_ it was given.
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

Tkehu_list& Controller::customerList()
{
    if (!customerList_) {
        // Made once with main_ as its parent. Later callers get the same window with whatever pick
        // mode the last opener left on it.
        customerList_ = new Tkehu_list(session_, main_);
        connect(customerList_, &Tkehu_list::fileToOpen, this,
                [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    }
    return *customerList_;
}

void Controller::openCustomerList()
{
    Tkehu_list& list = customerList();
    // Clears the pick mode a chooser may have set, so this opening acts as a plain list.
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

} // namespace fd
