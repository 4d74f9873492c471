#pragma once
// The console: menus, tool bar, the table board with its detail panel, the
// reservation filter, the incoming-call panel and the status bar.
#include <QMainWindow>
#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace fd {

class TDM;
struct Runtime;

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(TDM* dm, QWidget* parent = nullptr);
    ~Tmain() override;

    TDM* dm() const { return dm_; }

    // Enables or disables every command governed by a right.
    void applyRights(const Runtime& state);
    // Hides, shows and renames what depends on the venue type.
    void applyVenue(const QString& venueType);
    void applyIconSet(const QString& iconSet);
    void setOperator(const QString& user);
    // The long-lived secondary windows, created once per process.
    void ensureSecondaryWindows();
    int secondaryWindowGenerations() const { return secondaryCreated_; }

    // A command of a menu, the pop-up or the tool bar by its component name.
    QAction* command(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;
    QString iconSet() const { return iconSet_; }

private:
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption);
    QToolButton* addToolButton(const char* name, const QString& caption);

    TDM* dm_;
    QToolBar* ToolBar1 = nullptr;
    QMenu* popup_ = nullptr;
    QGroupBox* GroupBox3 = nullptr; // 来电信息
    QGroupBox* GroupBox5 = nullptr; // 餐台信息
    QGroupBox* GroupBox6 = nullptr; // 预定条件选择
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* statusPanels_[3] = {};
    QString iconSet_;
    int secondaryCreated_ = 0;
};

} // namespace fd
