#pragma once
// The application's composition root: owns the long-lived windows, gives each
// its session in its constructor and connects them. Windows announce what
// happened through signals; the controller decides what follows.
#include <QObject>

namespace fd {

class Session;
class TFgenghuan_cantai;
class TFxiugai_zhangdan;
class TFxianzou_bujiezhang;
class TFxujiao_yajin;
class Thuiyuanka_banli;
class Thuiyuanka_chaxun;
class Tkehu_list;
class Tlogin;
class Tmain;
class Tzhangdan_chaifen;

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

private:
    void wireBaseData();
    // Operators, passwords and reservations: the commands of the main window
    // that open their windows.
    void wireAccessAndReservations();
    void wireBillCommands();
    // After a change of tables: the board back to the current slot, refreshed.
    void backToCurrentSlot();
    void openUserSettings();
    void openPasswordChange();
    void openReservation();
    void openReservationList();

    Session& session_;
    Tmain* main_;
    Tlogin* login_;
    Tkehu_list* customerList_ = nullptr;
    Thuiyuanka_banli* recharge_ = nullptr;
    Thuiyuanka_chaxun* cardQuery_ = nullptr;
    TFgenghuan_cantai* tableChange_ = nullptr;
    Tzhangdan_chaifen* split_ = nullptr;
    TFxianzou_bujiezhang* leaveUnpaid_ = nullptr;
    TFxujiao_yajin* deposit_ = nullptr;
    TFxiugai_zhangdan* billEdit_ = nullptr;
};

} // namespace fd
