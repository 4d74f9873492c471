#pragma once
// Conventions every window follows: plain message boxes with the system's texts,
// confirmations captioned with the system title, the folder chooser and the
// sortable grid columns.
#include "common/money.h"
#include "common/dberror.h"
#include "common/notices.h"

#include <QObject>
#include <QStyledItemDelegate>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class QDialog;
class QTableView;
class QSortFilterProxyModel;

namespace fd {
class Session;
}

namespace fd::ui {

// A window's text from a UTF-16 literal, for texts built at run time: s(u"保存").
inline QString s(const char16_t* text) { return QString::fromUtf16(text); }

using fd::MessageKind;

// The boxes of `window` and of every widget under it (or owned by it) go to
// `session`'s notices: their caption, their answerer, their error log. Each
// window tags itself so in its constructor; a widget without a tag of its own
// is found through its parents.
void belongsTo(QObject* window, const Session& session);
void belongsTo(QObject* window, std::shared_ptr<Notices> notices);
// The notices of the nearest tagged object up `object`'s parent chain; null
// when none is tagged.
Notices* noticesOf(const QObject* object);

// A push button and a line edit named by their component name (tests find
// controls by it); buttons never act on Enter by themselves.
QPushButton* button(QWidget* parent, const char* name, const QString& text);
// The dialog's "确定" (Button1) and "取消" (Button2, which rejects) in a row
// under `layout`, at its left or pushed to its right; returns "确定" for the
// caller to connect.
enum class RowSide { Left, Right };
QPushButton* okCancelRow(QDialog* dialog, QBoxLayout* layout, RowSide side = RowSide::Left);
QLineEdit* edit(QWidget* parent, const char* name);
// A label named the same way, for a text the window fills in.
QLabel* label(QWidget* parent, const char* name);

// The caption of `parent`'s message boxes: its notices' caption (the system's
// title once an operator's venue is known), else the application's name. It is
// not the application's display name, which the window system would append to
// every window title (the console's title names the system already).
QString caption(const QWidget* parent);

// The boxes below go to the notices `parent` belongs to. A widget that belongs
// to none gets the real box with the plain title, except on the "offscreen"
// platform, where nobody could ever answer it: there the run stops with the
// text, so a window that was not tagged fails its test instead of hanging it.
void showMessage(QWidget* parent, const QString& text);
// The error box, with a text in the system's words.
void showError(QWidget* parent, const QString& text);
// The same before any window exists (the data module starting).
void showMessage(const Notices& notices, QWidget* parent, const QString& text);
void showError(const Notices& notices, QWidget* parent, const QString& text);

// A database failure at a window's boundary: what happened and what to do in
// the error box (never an empty one), the engine's text to the error log of
// the notices `parent` belongs to.
void showDbError(QWidget* parent, const DbError& e);

// Runs one step of a handler so that no exception leaves the window: a number
// that is not one (or out of range) is said in a plain box, a database failure
// as showDbError says it. False when the step failed.
template <class Step> bool guarded(QWidget* parent, Step&& step)
{
    try {
        step();
        return true;
    } catch (const MoneyError& e) {
        showMessage(parent, e.text);
    } catch (const DbError& e) {
        showDbError(parent, e);
    }
    return false;
}
// Yes/No (or OK/Cancel) captioned shopShortName + venueType + "管理系统".
// No (Cancel) is the default: Enter keeps things as they are.
bool confirm(QWidget* parent, const QString& text, bool okCancel = false);
// The same for the action the operator has just asked for (never a deletion):
// Yes (OK) is the default, so Enter goes on with it.
bool confirmAction(QWidget* parent, const QString& text, bool okCancel = false);

// The folder browser: file-system folders only, the current path preselected;
// empty when cancelled.
QString chooseFolder(QWidget* owner, const QString& title, const QString& current = {});

// Line edits under `root` that are read-only look it (the window's colour in
// place of the text background), also when they become read-only later.
void showReadOnly(QWidget* root);

// The largest a window may be: the smallest screen the counter runs on.
inline constexpr int MaxWindowWidth = 1366;
inline constexpr int MaxWindowHeight = 768;

// Every dialog shown from now on opens no larger than the smallest screen and
// centred on `mainWindow` (while it is visible). Returns the filter, which
// `mainWindow` owns.
QObject* fitDialogsTo(QWidget* mainWindow);
// What fitDialogsTo does to one dialog.
void fitDialog(QWidget* dialog, const QWidget* mainWindow);
// Every modal dialog shown from now on that has an owner blocks only its
// owner's windows, not the whole program: a window of its own (a phone order
// taken while the counter has a dialog open) stays usable. Dialogs without an
// owner stay modal to the program. Returns the filter, which `owner` owns.
QObject* keepDialogsModalToTheirWindow(QObject* owner);

// A grid whose `stretch` column takes the room left, every other column the
// width of its contents, with room for at least eight rows: amounts are never
// cut or scrolled sideways.
void fitGrid(QTableView* grid, int stretch);

// Title clicks on a grid cycle the column's sort: none -> ascending ->
// descending -> none. Columns listed as not sortable (calculated columns) and
// names containing ";" are left alone.
class GridColumnSort : public QObject {
    Q_OBJECT
public:
    GridColumnSort(QTableView* view, QSortFilterProxyModel* proxy, QSet<int> notSortable = {});
    enum class State { None, Ascending, Descending };
    State state(int column) const;
    void titleClick(int column);

private:
    QTableView* view_;
    QSortFilterProxyModel* proxy_;
    QSet<int> notSortable_;
    int column_ = -1;
    State state_ = State::None;
};

// The pop-up list of a combo box at least as wide as its longest entry: a
// narrow box (a grid cell) otherwise shows every entry cut to "…". Kept right
// as entries come and go.
void widenPopup(QComboBox* combo);

// A grid column edited with a list of words (and free text); its list is as
// wide as the longest word.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(const QStringList* choices, QObject* parent) : QStyledItemDelegate(parent), choices_(choices) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const QStringList* choices_;
};

} // namespace fd::ui
