#pragma once
// "基础资料设置": categories, items, tables and areas, card types, printing,
// time charges and slots, takeout and kitchen, other switches.

#include "common/result.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>
#include <functional>

namespace fd {

class Session;


// The pattern of the record editors: "添加"/"保存", "编辑"/"取消", "删除".
class RecordEditor : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> clearFields;
        std::function<void()> showCurrent;
        std::function<bool(bool adding)> save;  // true when saved
        std::function<bool()> remove;           // true when deleted
        std::function<void(bool editing)> setFieldsEnabled;
    };
    RecordEditor(QPushButton* add, QPushButton* edit, QPushButton* remove, Hooks hooks, QObject* parent);
    bool editing() const { return state_ != State::Browsing; }
    void browse();

private:
    enum class State { Browsing, Adding, Editing };
    void set(State s);
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
    Hooks hooks_;
    State state_ = State::Browsing;
};

class Tjichu_ziliao : public QDialog {
    Q_OBJECT
public:
    explicit Tjichu_ziliao(Session& session, QWidget* parent = nullptr);
    ~Tjichu_ziliao() override;

    // The menu to a spreadsheet file / from one, as the two buttons do after
    // their file dialogs.
    void exportMenu(const QString& path);
    void importMenu(const QString& path);
    // Writes one switch, shows its confirmation and announces it.
    bool setSwitch(const QString& section, const QString& value, const QString& confirmation);

    void reloadItems();
    void reloadPlaces();
    void reloadRates();

signals:
    // A switch was written to sz.ini and the session: what copies the settings
    // (the printing layer) takes them again.
    void switchesChanged();
    // Tables or areas changed: the board is drawn again.
    void tablesChanged();
    // The venue's printed details changed.
    void venueDetailsChanged();
    // A layout designer is asked for.
    void designRequested(const QString& baseName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* buildCategories();
    QWidget* buildItems();
    QWidget* buildPlaces();
    QWidget* buildCardTypes();
    QWidget* buildReports();
    QWidget* buildRates();
    QWidget* buildKitchen();
    QWidget* buildOther();
    // A combo of a switch's words with its own "设置" button.
    QComboBox* switchRow(QVBoxLayout* layout, const QString& caption, const QString& section,
                         const QString& confirmation, const char* name);
    void reloadCategories();
    void reloadCardTypes();
    void adaptToVenueType();
    bool readyToClose();
    void showRefusal(const Result<void>& done);
    // Runs a step that may refuse: the refusal is said and false given;
    // otherwise `then` follows (the page read again) and true is given.
    bool applied(const std::function<Result<void>()>& step, const std::function<void()>& then);
    qlonglong currentItemId() const;
    QString currentItemName() const;

    Session& session_;
    bool numberedOnClose_ = false;
    QTabWidget* PageControl1;

    // categories
    QTableWidget* DBGrid1;
    QLineEdit* catName_;
    QComboBox* catDiscount_;
    QComboBox* catPrinter_;
    QComboBox* catWaiter_;
    RecordEditor* catEditor_;
    // items
    QComboBox* ComboBox1; // category filter
    QLineEdit* Edit1;     // pinyin search
    QLineEdit* Edit2;     // number search
    QTableWidget* DBGrid2;
    // places
    QTableWidget* DBGrid3; // areas
    QTableWidget* DBGrid4; // tables
    // card types
    QTableWidget* DBGrid5;
    QLineEdit* cardName_;
    QLineEdit* cardDescription_;
    QLineEdit* cardDiscount_;
    QLineEdit* cardCommission_;
    RecordEditor* cardEditor_;
    // reports
    QRadioButton* RadioButton1; // 点单时减少库存
    QRadioButton* RadioButton2; // 结帐时减少库存
    QCheckBox* CheckBox1;       // 允许为负数
    QLineEdit* hotelName_;
    QLineEdit* hotelPhone_;
    QLineEdit* hotelAddress_;
    QLineEdit* hotelFooter_;
    QLineEdit* hotelMargin_;
    QComboBox* receiptWidth_;
    // rates and slots
    QTableWidget* DBGrid6;
    QTableWidget* DBGrid7;
    // other
    QLineEdit* oldPassword_;
    QLineEdit* newPassword_;
    QLineEdit* repeatPassword_;
    QWidget* takeoutGroup_;
};

} // namespace fd
