#pragma once
// The application's composition root: owns the long-lived windows, gives each
// its session in its constructor and connects them. Windows announce what
// happened through signals; the controller decides what follows.
#include <QObject>
#include <functional>

namespace fd {

namespace members {
struct Customer;
}

class Session;
class TFcuncha_add;
class Tshengri_tixing;
class Ttixing_shezhi;
class Tweixiaofei_tx;
class Thuiyuanka_banli;
class Thuiyuanka_chaxun;
class Tkehu_list;
class Tlogin;
class Tmain;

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

    // "挂单管理": the credit bills, repaid from the list.
    void openCreditList();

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

private:
    void wireBaseData();
    void wireCredit();
    void wirePointsAndFollowUps();
    // The customer list in a pick mode; `picked` takes the customer double-clicked.
    void pickCustomer(const QString& mode, const std::function<void(const members::Customer&)>& picked,
                      bool modal = true);
    // Operators, passwords and reservations: the commands of the main window
    // that open their windows.
    void wireAccessAndReservations();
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
    Ttixing_shezhi* reminderSettings_ = nullptr;
    Tshengri_tixing* birthdays_ = nullptr;
    Tweixiaofei_tx* noVisit_ = nullptr;
};

} // namespace fd
