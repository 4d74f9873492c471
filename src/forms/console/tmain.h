#pragma once
// The console: menus, tool bar, the table board with its detail panel, the
// reservation filter, the incoming-call panel and the status bar. Each part is
// built and run in a file of its own: tmain_menus.cpp (menus, pop-up, tool bar,
// rights), tmain_board.cpp (the filter and the board), tmain_detail.cpp (the
// selected table's facts and lines), tmain_calls.cpp (the call panel),
// tmain_commands.cpp (the table commands) and tmain_shell.cpp (show steps,
// timers, hot keys, the error log, closing); tmain.cpp puts them together.
#include "biz/console/board.h"
#include "common/rights.h"
#include "common/settings.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QBoxLayout;
class QStandardItem;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace fd {

class Db;
class DbError;
struct ConnectionEvent;
class Session;
class Tguadan_mima;
class Tkaidan;
class TFkuaisu_xuantai;
class Txiaofei;
class TFgenggai_zhuangtai;
class TFkuaisu_jiezhang;

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(Session& session, QWidget* parent = nullptr);
    ~Tmain() override;

    Session& session() const { return session_; }

    // Enables or disables every command governed by a right.
    void applyRights(const Operator& op);
    // Hides, shows and renames what depends on the venue type.
    void applyVenue(VenueType venueType);
    void applyIconSet(BoardIconSet iconSet);
    void setOperator(const QString& user);
    // The long-lived secondary windows, created once per process.
    void ensureSecondaryWindows();
    int secondaryWindowGenerations() const { return secondaryCreated_; }

    // The long-lived windows (null before the first login).
    Tguadan_mima* guadanMima() const { return guadanMima_; }
    Tkaidan* kaidan() const { return kaidan_; }
    TFkuaisu_xuantai* kuaisuXuantai() const { return kuaisuXuantai_; }
    Txiaofei* xiaofei() const { return xiaofei_; }

    // Where the board and the commands hand over to other windows.
    void openTableWindow(const QString& tableNo);
    void openOrderingWindow(const QString& tableNo, const QString& mainTag);
    void openStatusWindow(const QString& tableNo, const QString& state);
    // The checkout window of a table ("顾客支付"), modal, freed when it closes;
    // an empty `mainTag` is read from the table.
    void openCheckoutWindow(const QString& tableNo, const QString& mainTag = {});

    // --- the shell ---
    // The steps of every show after a login.
    void FormShow();
    void Button8Click(); // 修改备注
    void N29Click();     // 餐台状态
    void N10Click();     // 结帐
    void ToolButton9Click(); // 结账F5 (the quick checkout chooser, not blocking)
    void N65Click();         // 未打印单据: the kept kitchen tickets
    // What a command of an area not built yet answers: "该功能尚未开通".
    void notYetOpen();
    // F1, F2, F5: act only when their tool button is visible and enabled.
    bool hotKey(int key);
    void Timer2Timer();
    // The error log panel: a dated line, saved to "bug.txt".
    void logError(const QString& text);
    // A connection lost, made again or given up: said in the status bar until
    // the next change (a lost server is said while it is being reconnected).
    void connectionChanged(const ConnectionEvent& event);
    QTimer* timer1() const { return Timer1; }
    // The call panel: today's calls, newest first.
    void reloadCalls();
    // A caller-ID box failure, said in the status bar (never a box: the counter keeps working).
    void showCallerIdStatus(const QString& text);
    QTimer* timer2() const { return Timer2; }
    TFgenggai_zhuangtai* genggaiZhuangtai() const { return genggaiZhuangtai_; }
    // The quick checkout chooser.
    void openQuickCheckout(bool modal);
    TFkuaisu_jiezhang* kuaisuJiezhang() const { return kuaisuJiezhang_; }

    // "开餐台" and "增加消费" of the pop-up, "选台F1".
    void N8Click();
    void N11Click();
    void ToolButton4Click();

    // A command of a menu, the pop-up or the tool bar by its component name.
    QAction* command(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;
    // The same, for the area that now answers it: the "not open yet" answer is
    // taken off, so the command does only what the caller connects.
    QAction* takeCommand(const QString& objectName);
    QToolButton* takeToolButton(const QString& objectName);
    BoardIconSet iconSet() const { return iconSet_; }

    // --- the table board ---
    // Refresh every page.
    void shuaxinmain();
    // Refresh one table's icon (and its shown state).
    void shuaxindange(const QString& tableNo, const QString& newState);
    // Fill one page with the tables of an area.
    void tianconglistv(QListWidget* list, const QString& area);
    // Show the details of a table.
    void listviewdj(QListWidget* list, const QString& tableNo);
    // The board's slot list from the rule (the show step of the window).
    void loadSlots();
    // Board date := today and slot := the current one, then refresh all.
    void Button2Click();
    void Button1Click();
    bool reservationView();
    int currentSlotIndex();

    void ListViewClick(QListWidget* list);
    void ListViewDblClick(QListWidget* list);
    // The pop-up's preparation: stale-state check, items by state and rights.
    // Returns false when there is nothing to pop up.
    bool PopupMenu1Popup(QListWidget* list);

    QListWidget* listView(int index) const { return ListViews_[index]; }
    QListWidgetItem* findItem(const QString& tableNo, QListWidget** list = nullptr) const;
    QListWidget* currentList() const;
    // The selected item of the page shown, or null after "请选择餐台号！！".
    QListWidgetItem* selectedOrSay();
    // The selected table for a command that needs it occupied, or empty after
    // saying why not: no selection, a board older than the table (refreshed),
    // or the stored state followed by `refusal` ("，无法…"). A table the board
    // shows reserved is checked for a stale state only when `staleWhenReserved`.
    QString occupiedSelection(const QString& refusal, bool staleWhenReserved = false);

    // Item data roles: shown state, main tag, table number, icon index.
    enum ItemRole { StateRole = Qt::UserRole, MainTagRole, TableNoRole, IconRole };

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

signals:
    // Where the board hands over to other windows (connected as they are built).
    void openTableRequested(const QString& tableNo);
    void orderingRequested(const QString& tableNo, const QString& mainTag);
    void statusWindowRequested(const QString& tableNo, const QString& state);
    // "结账F5" (modal) and its tool button (not blocking): the quick checkout chooser.
    void quickCheckoutRequested(bool modal);
    // The operator confirmed leaving: the program ends.
    void exitConfirmed();
    // The end of the first show: caller ID starts here.
    void firstShown();
    // The end of every show (after every login).
    void shown();
    // The call panel's "全部".
    void callLogRequested();
    // "外卖快开" (or Enter in its number box) with the typed number.
    void quickOrderRequested(const QString& number);

private:
    // The quick chooser's table, sent on by its stored state.
    void openChosenTable(const QString& tableNo, const QString& mainTag, const QString& state);
    void buildMenus();
    void buildBoard(QWidget* parent, QBoxLayout* left);
    void buildDetails(QWidget* parent, QBoxLayout* right);
    void buildCalls(QWidget* parent, QBoxLayout* right);
    void buildShell();
    void applySkin(bool on);
    void fillList(QListWidget* list, const QString& area, bool reservations, const board::Snapshot* snapshot);
    void clearDetails();
    // Refills every page; a background refill reports its failure once, without
    // a box. False when something failed.
    bool refillBoard(bool background);
    void showReservation(const QString& tableNo);
    void loadGrid(const QString& tableNo, bool show, bool editable = false);
    void setItemIcon(QListWidgetItem* item, int icon);
    void gridItemChanged(QStandardItem* item);
    void pageChanged(int index);
    // Reads the stored row and reports a state changed elsewhere; nothing when
    // the table is gone.
    std::optional<board::TableRow> checkStale(QListWidgetItem* item);
    // checkStale into `row`; false when the read failed (said).
    bool readStale(QListWidgetItem* item, std::optional<board::TableRow>& row);
    // The selected table (said when none is) as the board shows it and as it is
    // stored now, a state changed elsewhere reported; nothing when none is
    // selected or the read failed (said).
    struct Picked {
        QString tableNo;
        QString shown;
        std::optional<board::TableRow> stored;
    };
    std::optional<Picked> pickStored();
    // The list's selected item once the board has caught up with the clock;
    // none (the details cleared) when nothing is selected.
    QListWidgetItem* clickedItem(QListWidget* list);
    // While the operator has not chosen another date or slot, moves the board's
    // date and slot to the clock's; true when they moved.
    bool followClock();
    // The operator changed the date or slot: the board follows the clock again
    // only when the choice is the current one.
    void filterEdited();
    // Shows the details of the selected table again (or clears them).
    void refreshSelected();
    // A failure of a command: the explanation in a box, the engine's text in bug.txt.
    void boardError(const DbError& e);
    // A failure of a background refresh: said once (status bar and error log).
    void backgroundError(const DbError& e);
    void backgroundOk();

    QAction* addCommand(QMenu* menu, const char* name, const QString& caption);
    QToolButton* addToolButton(const char* name, const QString& caption);

    Session& session_;
    QToolBar* ToolBar1 = nullptr;
    QMenu* popup_ = nullptr;
    QGroupBox* GroupBox3 = nullptr; // 来电信息
    QGroupBox* GroupBox5 = nullptr; // 餐台信息
    QGroupBox* GroupBox6 = nullptr; // 预定条件选择
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button5 = nullptr; // 全部
    QTableView* DBGridEh2 = nullptr;
    QStandardItemModel* callModel_ = nullptr;
    bool shownOnce_ = false;
    QLabel* statusPanels_[3] = {};
    QTabWidget* PageControl1 = nullptr;
    QListWidget* ListViews_[10] = {};
    QString pageAreas_[10];
    QDateEdit* dp1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* gridModel_ = nullptr;
    bool fillingGrid_ = false;
    BoardIconSet iconSet_ = BoardIconSet::Original;
    int secondaryCreated_ = 0;
    Tguadan_mima* guadanMima_ = nullptr;
    Tkaidan* kaidan_ = nullptr;
    TFkuaisu_xuantai* kuaisuXuantai_ = nullptr;
    Txiaofei* xiaofei_ = nullptr;
    TFgenggai_zhuangtai* genggaiZhuangtai_ = nullptr;
    TFkuaisu_jiezhang* kuaisuJiezhang_ = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QPlainTextEdit* Memobugrz = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QString skin_;
    QStringList gridTastes_;
    bool followClock_ = true;
    QString backgroundError_; // the background failure last reported
};

} // namespace fd
