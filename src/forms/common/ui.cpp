/*
 * Implements the shared window conventions. Each window tags itself with a Notices object stored
 * as a dynamic property, and every message, error and question goes to the nearest tagged
 * ancestor's notices: either to its answer callback or to a QMessageBox captioned from it.
 * Application-wide event filters fit shown dialogs to the main window and narrow a dialog's
 * modality to its owner's window. Smaller helpers build named controls, the OK/Cancel row, the
 * read-only look, cycling grid sorts and combo popups as wide as their entries.
 */
#include "ui.h"
#include "biz/session.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QWindow>

namespace fd::ui {

namespace {
// The property holds a shared_ptr<Notices>, so the notices live as long as any window tagged with
// them, and noticesOf can return a raw pointer into them.
const char* const NoticesProperty = "fdNotices";
using NoticesPtr = std::shared_ptr<Notices>;

// A message box wide enough that its caption is never cut: a short text would
// otherwise size the box below its title.
// `fallback` is the answer when the box is closed without one; `preset` the
// button Enter presses (the fallback unless said).
QMessageBox::StandardButton box(const QString& title, QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton fallback,
                                QMessageBox::StandardButton preset = QMessageBox::NoButton)
{
    QMessageBox b(icon, title, text, buttons, parent);
    b.setDefaultButton(preset == QMessageBox::NoButton ? fallback : preset);
    b.setEscapeButton(fallback);
    // A spacer as wide as the title plus 160 pixels is added as a new last row spanning every
    // column, so the layout cannot shrink the box below its title. For example, a 200-pixel title
    // gives a 360-pixel spacer.
    const int titleWidth = b.fontMetrics().horizontalAdvance(title) + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(b.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    const int answer = b.exec();
    // A result of -1 is mapped to the fallback, which is also the Escape button, so a box closed
    // without a choice answers the same as Escape.
    return answer == -1 ? fallback : static_cast<QMessageBox::StandardButton>(answer);
}

QString captionOf(const Notices& notices)
{
    // An empty caption falls back to the application's name.
    return notices.caption.isEmpty() ? QApplication::applicationName() : notices.caption;
}

// The notices `parent` belongs to; none, the plain box's (no answerer, no
// log), which on the offscreen platform nobody could answer.
const Notices& sinkOf(const QWidget* parent, const QString& text)
{
    // Only a widget with no tagged object anywhere up its parent chain reaches the offscreen
    // check.
    if (const Notices* n = noticesOf(parent))
        return *n;
    if (QGuiApplication::platformName() == u"offscreen")
        qFatal("A message box of a window that belongs to no session: %s", qUtf8Printable(text));
    // The static plain Notices has neither an answer callback nor an error log, so callers fall
    // through to a real QMessageBox captioned with the application's name.
    static const Notices plain;
    return plain;
}
} // namespace

void belongsTo(QObject* window, const Session& session) { belongsTo(window, session.notices); }

void belongsTo(QObject* window, std::shared_ptr<Notices> notices)
{
    // Setting the property again replaces an earlier tag. The QVariant holds a share of the
    // notices, which keeps them alive with the window.
    window->setProperty(NoticesProperty, QVariant::fromValue(NoticesPtr(std::move(notices))));
}

Notices* noticesOf(const QObject* object)
{
    // The walk starts with the object itself and follows QObject parents, not only widgets. The
    // first valid property wins, so a nearer tag overrides an outer one.
    for (; object; object = object->parent()) {
        const QVariant tag = object->property(NoticesProperty);
        if (tag.isValid())
            return tag.value<NoticesPtr>().get();
    }
    return nullptr;
}

QString caption(const QWidget* parent)
{
    const Notices* n = noticesOf(parent);
    return n ? captionOf(*n) : QApplication::applicationName();
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void showMessage(const Notices& notices, QWidget* parent, const QString& text)
{
    // With an answer callback the text is handed to it with an empty caption and no box is shown.
    // The callback's return value is ignored here.
    if (notices.answer)
        notices.answer(MessageKind::Information, QString(), text);
    else
        box(captionOf(notices), parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showError(const Notices& notices, QWidget* parent, const QString& text)
{
    if (notices.answer)
        notices.answer(MessageKind::Error, QString(), text);
    else
        box(captionOf(notices), parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showMessage(QWidget* parent, const QString& text) { showMessage(sinkOf(parent, text), parent, text); }

void showError(QWidget* parent, const QString& text) { showError(sinkOf(parent, text), parent, text); }

void showDbError(QWidget* parent, const DbError& e)
{
    // The sink is looked up with the explained text, so an untagged widget on the offscreen
    // platform stops with the words the operator would have read.
    const QString said = explainDbError(e);
    const Notices& notices = sinkOf(parent, said);
    // A refusal in the system's own words is shown as it stands; anything else
    // is kept for whoever looks after the machine.
    if (said != e.text && notices.errorLog)
        notices.errorLog(e.text);
    showError(notices, parent, said);
}

namespace {
bool question(QWidget* parent, const QString& text, bool okCancel, bool yesByDefault)
{
    const Notices& notices = sinkOf(parent, text);
    // Unlike messages and errors, a Confirm callback receives the caption, and its bool is taken
    // as the answer.
    if (notices.answer)
        return notices.answer(MessageKind::Confirm, captionOf(notices), text);
    const auto yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const auto no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    // No (or Cancel) is always the fallback and Escape answer. yesByDefault only changes which
    // button Enter presses, so closing the box still means no.
    return box(captionOf(notices), parent, QMessageBox::Question, text, yes | no, no, yesByDefault ? yes : no) == yes;
}
} // namespace

bool confirm(QWidget* parent, const QString& text, bool okCancel) { return question(parent, text, okCancel, false); }

bool confirmAction(QWidget* parent, const QString& text, bool okCancel)
{
    return question(parent, text, okCancel, true);
}

namespace {
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;
    // Read-only edits take the application's Window colour as their Base, and writable ones get
    // the application's Base back, so toggling read-only either way restores the right look.
    static void apply(QLineEdit* e)
    {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, e->isReadOnly() ? QApplication::palette(e).color(QPalette::Window)
                                                   : QApplication::palette(e).color(QPalette::Base));
        e->setPalette(p);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange)
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                apply(e);
        // Returning false lets the edit still receive the event.
        return false;
    }
};
} // namespace

void fitDialog(QWidget* dialog, const QWidget* mainWindow)
{
    // The dialog first grows to at least its minimum size hint. Then both its size and its maximum
    // size are capped at MaxWindowWidth by MaxWindowHeight.
    QSize size = dialog->size().expandedTo(dialog->minimumSizeHint());
    size = size.boundedTo(QSize(MaxWindowWidth, MaxWindowHeight));
    dialog->setMaximumSize(dialog->maximumSize().boundedTo(QSize(MaxWindowWidth, MaxWindowHeight)));
    dialog->resize(size);
    // Centring happens only while the main window is visible and is not the dialog itself;
    // otherwise only the size changes.
    if (mainWindow && mainWindow->isVisible() && mainWindow != dialog) {
        QRect r(QPoint(), dialog->size());
        r.moveCenter(mainWindow->frameGeometry().center());
        // A dialog wider or taller than a main window that is not maximised
        // would start off the screen: it stays within the screen's free area
        // (or the main window's own, where that reaches past the screen).
        if (const QScreen* screen = mainWindow->screen()) {
            const QRect free = screen->availableGeometry().united(mainWindow->frameGeometry());
            // The outer max keeps clamp's low bound from exceeding its high bound when the dialog
            // is wider than the free area, so the dialog then sits at the free area's left edge.
            // For example, with free x from 0 to 1365, a 1000-wide dialog centred at x=900 starts
            // at 400 and is clamped to 366.
            r.moveLeft(std::clamp(r.left(), free.left(), std::max(free.left(), free.right() + 1 - r.width())));
            r.moveTop(std::clamp(r.top(), free.top(), std::max(free.top(), free.bottom() + 1 - r.height())));
        }
        dialog->move(r.topLeft());
    }
}

void fitGrid(QTableView* grid, int stretch)
{
    QHeaderView* header = grid->horizontalHeader();
    // All columns are first set to ResizeToContents, because that call applies to every section,
    // and then the stretch column alone is switched to Stretch. Reversing the order would undo the
    // stretch.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(stretch, QHeaderView::Stretch);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int rows = 8;
    // The minimum height is the header, eight default row heights, both frame widths and 2 more
    // pixels.
    grid->setMinimumHeight(header->sizeHint().height() + rows * grid->verticalHeader()->defaultSectionSize()
                           + 2 * grid->frameWidth() + 2);
}

namespace {
class DialogFitter : public QObject {
public:
    // main_ is a QPointer, so fitDialog receives null rather than a dangling pointer if the main
    // window is gone.
    explicit DialogFitter(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on qApp, the filter sees the Show of every object. Only top-level QDialogs are
        // fitted, and on every show, not just the first.
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<QDialog*>(watched); d && d->isWindow())
                fitDialog(d, main_);
        return false;
    }

private:
    QPointer<QWidget> main_;
};
} // namespace

namespace {
class OwnerModal : public QObject {
public:
    using QObject::QObject;
    // Installed on qApp. Only application-modal top-level widgets whose parent's window already
    // has a native window handle are narrowed to window modality.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shown, not yet on screen: the modality set here is the one the
        // window is registered with. An owner not yet on screen has no window
        // to be modal to: the dialog stays modal to the program.
        if (event->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && w->isWindow() && w->windowModality() == Qt::ApplicationModal && w->parentWidget() &&
                w->parentWidget()->window()->windowHandle()) {
                w->setWindowModality(Qt::WindowModal);
                // The widget passes a modality on to its window only when it
                // becomes modal, which it already is here.
                if (QWindow* window = w->windowHandle())
                    window->setModality(Qt::WindowModal);
            }
        // Returning false lets the Show event still reach the dialog.
        return false;
    }
};
} // namespace

QObject* keepDialogsModalToTheirWindow(QObject* owner)
{
    // The filter is parented to owner, so deleting it, or the owner, removes the application-wide
    // filter; the returned pointer allows removing it early.
    auto* filter = new OwnerModal(owner);
    qApp->installEventFilter(filter);
    return filter;
}

QObject* fitDialogsTo(QWidget* mainWindow)
{
    auto* fitter = new DialogFitter(mainWindow);
    qApp->installEventFilter(fitter);
    return fitter;
}

void showReadOnly(QWidget* root)
{
    // One filter, owned by root, serves every edit found now. Edits added under root later are not
    // covered.
    auto* look = new ReadOnlyLook(root);
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        ReadOnlyLook::apply(e);
        e->installEventFilter(look);
    }
}

QString chooseFolder(QWidget* owner, const QString& title, const QString& current)
{
    return QFileDialog::getExistingDirectory(owner, title, current,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

GridColumnSort::GridColumnSort(QTableView* view, QSortFilterProxyModel* proxy, QSet<int> notSortable)
    : QObject(view), view_(view), proxy_(proxy), notSortable_(std::move(notSortable))
{
    // Built-in sorting is turned off so that only titleClick drives the proxy's sort, while header
    // clicks stay enabled for the sectionClicked signal.
    view_->setSortingEnabled(false);
    view_->horizontalHeader()->setSectionsClickable(true);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &GridColumnSort::titleClick);
}

GridColumnSort::State GridColumnSort::state(int column) const
{
    return column == column_ ? state_ : State::None;
}

void GridColumnSort::titleClick(int column)
{
    if (notSortable_.contains(column))
        return;
    // The caption is read from the proxy, and a column whose caption has a semicolon is skipped.
    const QString name = proxy_->headerData(column, Qt::Horizontal).toString();
    if (name.contains(u';'))
        return;
    // Clicking a column other than the sorted one restarts its cycle from None, so its first click
    // sorts ascending. For example, if column 2 is ascending, a click on column 4 makes column 4
    // ascending.
    if (column != column_) {
        column_ = column;
        state_ = State::None;
    }
    state_ = state_ == State::None ? State::Ascending
             : state_ == State::Ascending ? State::Descending
                                          : State::None;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QHeaderView* header = view_->horizontalHeader();
    if (state_ == State::None) {
        // sort(-1) returns the proxy to the source model's order.
        proxy_->sort(-1);
        header->setSortIndicatorShown(false);
    } else {
        const auto order = state_ == State::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        proxy_->sort(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    }
    QApplication::restoreOverrideCursor();
}

void widenPopup(QComboBox* combo)
{
    const auto fit = [combo] {
        QAbstractItemView* view = combo->view();
        // The popup's minimum width is the widest entry's hint, plus a scroll bar's extent when
        // there are more entries than maxVisibleItems, plus both frames. For example, 12 entries
        // with maxVisibleItems 10 add the scroll bar.
        const int widest = combo->count() > 0 ? view->sizeHintForColumn(combo->modelColumn()) : 0;
        const int scrollBar = combo->count() > combo->maxVisibleItems()
                                  ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
                                  : 0;
        view->setMinimumWidth(widest + scrollBar + 2 * view->frameWidth());
    };
    QAbstractItemModel* model = combo->model();
    // Refitting on inserts, removals, resets and data changes keeps the width right. combo is the
    // connection context, so the connections end with the combo.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, fit);
    fit();
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* c = new QComboBox(parent);
    // The combo is editable, so a value not in the list can still be typed. choices_ is read each
    // time an editor is made and is not owned here: the list must outlive the delegate.
    c->setEditable(true);
    c->addItems(*choices_);
    widenPopup(c);
    return c;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The combo's current text, free text included, is written as is to the index's edit role.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

QPushButton* okCancelRow(QDialog* dialog, QBoxLayout* layout, RowSide side)
{
    auto* buttons = new QHBoxLayout;
    // With Right a stretch goes first, so the buttons sit at the right end; with Left they are
    // packed at the start.
    if (side == RowSide::Right)
        buttons->addStretch(1);
    auto* ok = button(dialog, "Button1", QStringLiteral("确定"));
    auto* cancel = button(dialog, "Button2", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Only Cancel is wired here. The caller connects the returned OK button.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace fd::ui
