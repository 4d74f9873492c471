#pragma once
// The application's composition root: owns the long-lived windows, gives each
// its session in its constructor and connects them. Windows announce what
// happened through signals; the controller decides what follows.
#include "biz/phone/callerbox.h"
#include "forms/phone/player.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace fd {

namespace phone {
class CallerIdPoller;
}
class DocumentForm;
class Session;
class TFkucun_zongbiao;
class TFwanglai_zhangwu;
class TFdingdan_xiugai;
class TFkuaican_waimai;
class TFshoukuan_chengpi;
class TFwaimai_dingdan_shanchu_rizhi;
class Tshoukuan;
class Txiaoshou;
class TakeoutEntry;
class TFgenghuan_cantai;
class TFdiancai_ocx;
class TFxiugai_zhangdan;
class TFxianzou_bujiezhang;
class TFxujiao_yajin;
namespace members {
struct Customer;
}

class Session;
class TFcuncha_add;
class Tshengri_tixing;
class Ttixing_shezhi;
class Tweixiaofei_tx;
class Txiaoshou2;
class TFlaidian_luyin;
class Thuiyuanka_banli;
class Thuiyuanka_chaxun;
class Tkehu_list;
class Tlogin;
class Tmain;
class Tzhangdan_chaifen;
class Tyuding;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(Session& session, QObject* parent = nullptr);
    ~Controller() override;

    Tmain& mainWindow() const { return *main_; }
    Tlogin& loginWindow() const { return *login_; }
    void start();

    // The customer list, made on first use and kept; other windows open it as
    // their chooser (with their pick mode) and take the customer from its
    // customerPicked signal.
    Tkehu_list& customerList();
    // "客户资料" and "会员查询": the list with no pick mode.
    void openCustomerList();
    // "会员卡续费" and "会员卡储值".
    void openRecharge();
    // "会员卡查询".
    void openCardQuery();
    // The base-data windows, as their menu entries open them (modal).
    void openBaseData();
    void openStaff();
    void openTastes();
    void openSoldOut();
    void openIngredientSoldOut();
    // The board pop-up's commands that reorganise open bills.
    void openTableChange();
    void openMerge();
    void openSplit();
    void openLeaveUnpaid();
    void openDeposit();
    // "修改账单" of the bill 流水号 `billNo` (the business query's button); the
    // window is made on first use and kept.
    void openBillEdit(const QString& billNo);
    TFxiugai_zhangdan* billEditWindow() const { return billEdit_; }

    // "挂单管理": the credit bills, repaid from the list.
    void openCreditList();
    // "交班管理": after the handover the login window takes over.
    void openHandover();
    // "销售帐单查询" and "营业查询".
    void openDailyBills();
    // "收支明细表".
    void openRegister();

    // Purchasing: the document windows, the stock list, suppliers and supplier
    // accounts, made on first use and kept.
    void openPurchase();
    void openPurchaseReturn();
    void openLoss();
    void openStockList();
    void openSuppliers();
    void openSupplierAccounts();
    // Takeout: the windows are made on first use (after login) and kept.
    TFkuaican_waimai& takeoutDesk();
    Txiaoshou& takeoutTicket();
    TFdingdan_xiugai& takeoutCorrection();
    Tshoukuan& takeoutPayment();
    TFshoukuan_chengpi& takeoutBatch();
    TFwaimai_dingdan_shanchu_rizhi& takeoutDeletionLog();
    // "外卖F2", F2 and the desk's "手工开单": a new takeout order.
    void openTakeoutTicket();
    // A new takeout order for a caller: the phone, and its customer when known.
    void openTakeoutTicketFor(const QString& phone);
    // "外卖查询" and "外卖订单查询".
    void openTakeoutDesk();
    void openTakeoutCorrection(const QString& orderNo, bool paid);
    // The single payment of one order.
    void openTakeoutPayment(const QString& orderNo, const QString& name);
    void openTakeoutDeletionLog();
    // "送餐员设置".
    void openCouriers();

    // Points, stored goods, follow-ups and reminders.
    void openPointsExchange();
    void openExchangeQuery();
    void openStoredTea();
    void openFollowUps();
    void openFollowUpQuery();
    void openReminderSettings();
    Tshengri_tixing& birthdayReminder();
    Tweixiaofei_tx& noVisitReminder();
    // After login: each list whose reminder is switched on and which is not empty.
    void showReminders();
    // "来电记录查询" and the call panel's "全部".
    void openCallLog();
    // Starts caller ID as chosen at login (once): the serial box's poll, or
    // the recording window for a recorder; a test hands in its own box.
    void startCallerId(std::unique_ptr<phone::CallerIdBox> box = {});
    void startRecorder(std::unique_ptr<phone::RecorderBox> box = {});
    TFlaidian_luyin* recorderWindow() const { return recorderWindow_; }
    phone::CallerIdPoller* callerIdPoller() const { return poller_; }
    // The phone-order window open for a caller number, if any.
    Txiaoshou2* phoneOrder(const QString& number) const;
    // "外卖快开": the window for a typed number (no call is logged).
    void quickOrder(const QString& typed);
    // The handheld link's host window, made at the first login and kept.
    TFdiancai_ocx& handheldHost();
    // The main window's "启用" and "关闭" of the handheld link.
    void startHandheld();
    void stopHandheld();
    // "点菜宝设置".
    void openHandheldSettings();
    // Plays recordings; a test puts its own in before a window asks.
    Player& player();
    void setPlayer(std::unique_ptr<Player> player) { player_ = std::move(player); }

private:
    void wireBaseData();
    void wireCredit();
    void wireInventory();
    // Database failures and the server connection's state, wherever they happen.
    void wireFailures();
    void wireReports();
    void wirePointsAndFollowUps();
    // The customer list as a chooser in pick mode `mode`: the customer
    // double-clicked goes to `picked`, for `owner` only and while it exists.
    // The list serves one opener at a time; asked again while open, it
    // serves the latest opener.
    void pickCustomer(QObject* owner, const QString& mode,
                      const std::function<void(const members::Customer&)>& picked);
    // Operators, passwords and reservations: the commands of the main window
    // that open their windows.
    void wireAccessAndReservations();
    void wireTakeout();
    void wireCustomerPick(TakeoutEntry* entry);
    void wirePhone();
    void wireHandheld();
    // A caller number from a box: logged, shown in the call panel, and its
    // window opened with `caption` + number.
    void incomingCall(const QString& number, const QString& caption);
    Txiaoshou2& openPhoneOrder(const QString& number, const QDateTime& callTime, const QString& caption);
    // Every takeout window that changed an order refreshes the desk.
    void takeoutOrdersChanged();
    void wireBillCommands();
    // After a change of tables: the board back to the current slot, refreshed.
    void backToCurrentSlot();
    void openUserSettings();
    void openPasswordChange();
    void openReservation();
    // "选择老客户": the customer list as the reservation's chooser.
    void openReservationList();

    Session& session_;
    Tmain* main_;
    Tlogin* login_;
    Tkehu_list* customerList_ = nullptr;
    Thuiyuanka_banli* recharge_ = nullptr;
    Thuiyuanka_chaxun* cardQuery_ = nullptr;
    DocumentForm* purchase_ = nullptr;
    DocumentForm* purchaseReturn_ = nullptr;
    DocumentForm* loss_ = nullptr;
    TFkucun_zongbiao* stockList_ = nullptr;
    TFwanglai_zhangwu* accounts_ = nullptr;
    TFkuaican_waimai* takeoutDesk_ = nullptr;
    Txiaoshou* takeoutTicket_ = nullptr;
    TFdingdan_xiugai* takeoutCorrection_ = nullptr;
    Tshoukuan* takeoutPayment_ = nullptr;
    TFshoukuan_chengpi* takeoutBatch_ = nullptr;
    TFwaimai_dingdan_shanchu_rizhi* takeoutDeletionLog_ = nullptr;
    std::unique_ptr<phone::CallerIdBox> callerBox_;
    phone::CallerIdPoller* poller_ = nullptr;
    std::unique_ptr<Player> player_;
    std::unique_ptr<phone::SoundSource> sound_;
    std::unique_ptr<phone::RecorderBox> recorderBox_;
    TFlaidian_luyin* recorderWindow_ = nullptr;
    std::map<QString, QPointer<Txiaoshou2>> phoneOrders_;
    // Closed windows waiting for their deferred deletion (freed here at the latest).
    std::vector<QPointer<Txiaoshou2>> retiredOrders_;
    TFgenghuan_cantai* tableChange_ = nullptr;
    Tzhangdan_chaifen* split_ = nullptr;
    TFxianzou_bujiezhang* leaveUnpaid_ = nullptr;
    TFxujiao_yajin* deposit_ = nullptr;
    TFxiugai_zhangdan* billEdit_ = nullptr;
    TFdiancai_ocx* handheld_ = nullptr;
    Ttixing_shezhi* reminderSettings_ = nullptr;
    Tshengri_tixing* birthdays_ = nullptr;
    Tweixiaofei_tx* noVisit_ = nullptr;
};

} // namespace fd
