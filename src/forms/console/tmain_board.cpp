// The console's table board: the reservation filter, one page per area, the
// board's refreshes and what a click, a double click or the pop-up does on a table.
#include "biz/session.h"
#include "tmain.h"
#include "biz/console/board.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/timecharge.h"
#include "biz/kitchen/tickets.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// The two icon sets: "原始" rounded tables, "备选" round seats; both carry the
// same indices.
QIcon boardIcon(BoardIconSet set, int index)
{
    // One cache is shared by every list and both icon sets. The key folds the set into the
    // hundreds, so with int(set) 1 and index 3 the key is 103. Keys stay distinct only while
    // indices stay below 100.
    static QHash<int, QIcon> cache;
    const int key = int(set) * 100 + index;
    if (auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QColor fill;
    switch (index) {
    case board::IconFree: fill = QColor(0x4c, 0xaf, 0x50); break;
    case board::IconReserved: fill = QColor(0xf5, 0xb0, 0x1a); break;
    case board::IconOccupied: fill = QColor(0xe5, 0x39, 0x35); break;
    case board::IconDirty: fill = QColor(0x8d, 0x6e, 0x63); break;
    case board::IconOutOfService: fill = QColor(0x75, 0x75, 0x75); break;
    // An unknown index returns a null icon. It is never cached, so each later call with that index
    // comes back here.
    default: return {};
    }
    // Drawn at 48×48 to match the icon size the board's lists use.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 2));
    p.setBrush(fill);
    // Both shapes sit in the same 40-pixel-wide box. The rounded table is 32 high from y 8,
    // leaving 8 pixels above and below in the 48-pixel square.
    if (set == BoardIconSet::Alternate)
        p.drawEllipse(QRectF(4, 4, 40, 40));
    else
        p.drawRoundedRect(QRectF(4, 8, 40, 32), 6, 6);
    // The painter is ended before the pixmap is wrapped in an icon, so the drawing is complete
    // when it is copied into the cache.
    p.end();
    QIcon icon(pm);
    cache.insert(key, icon);
    return icon;
}

// The width of a caption in the board's font. Captions mostly come back
// unchanged from one refresh to the next, and laying text out is the dearest
// part of filling a page, so widths are kept (for one font, a bounded number).
int captionWidth(const QFont& font, const QString& fontKey, const QString& caption)
{
    // These statics hold widths for one font at a time, across all lists. A different font key
    // throws every kept width away.
    static QString measured; // the font's key
    static QHash<QString, int> widths;
    // The bound is checked before lookup: once more than 8192 captions are kept, the next call
    // clears them all and starts again.
    if (fontKey != measured || widths.size() > 8192) {
        measured = fontKey;
        widths.clear();
    }
    if (const auto it = widths.constFind(caption); it != widths.constEnd())
        return *it;
    const int width = QFontMetrics(font).horizontalAdvance(caption);
    widths.insert(caption, width);
    return width;
}

// Enter on a board page acts on the selected table, as a double click does.
class EnterKey : public QObject {
public:
    // The list passed as parent owns the filter, so it is deleted with the list.
    EnterKey(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                act_();
                // Returning true consumes the key, so the list's own Enter handling never runs as
                // well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

} // namespace

// Builds the reservation filter row and a tab widget of ten icon-mode list pages into the left
// layout. It wires every page's click, double click, Enter, arrow-key and pop-up signals to the
// handlers below.
void Tmain::buildBoard(QWidget* parent, QBoxLayout* left)
{
    GroupBox6 = new QGroupBox(QStringLiteral("预定条件选择"), parent);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* filter = new QHBoxLayout(GroupBox6);
    // The date starts at the session's today, so the board opens on the live view.
    dp1 = new QDateEdit(session_.now().date(), GroupBox6);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setCalendarPopup(true);
    dp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ComboBox1 = new QComboBox(GroupBox6);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto* b1 = new QPushButton(QStringLiteral("查询"), GroupBox6);
    b1->setObjectName(QStringLiteral("Button1"));
    auto* b2 = new QPushButton(QStringLiteral("返回当前时间段预定信息"), GroupBox6);
    b2->setObjectName(QStringLiteral("Button2"));
    filter->addWidget(dp1);
    filter->addWidget(ComboBox1, 1);
    filter->addWidget(b1);
    filter->addWidget(b2);
    connect(b1, &QPushButton::clicked, this, &Tmain::Button1Click);
    connect(b2, &QPushButton::clicked, this, &Tmain::Button2Click);
    // Editing either the date or the slot re-decides followClock_. loadSlots and followClock block
    // these signals while they set the fields, so only the operator's edits arrive here.
    connect(dp1, &QDateEdit::dateChanged, this, &Tmain::filterEdited);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tmain::filterEdited);
    left->addWidget(GroupBox6);

    PageControl1 = new QTabWidget(parent);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Always ten pages. refillBoard names them after the areas and hides the ones beyond the area
    // count.
    for (int i = 0; i < 10; ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto* list = new QListWidget(page);
        list->setObjectName(QStringLiteral("ListView%1").arg(i + 1));
        list->setViewMode(QListView::IconMode);
        list->setIconSize(QSize(48, 48));
        list->setGridSize(QSize(96, 80));
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        // Captions are never cut: the grid widens to the longest one (fillList).
        list->setTextElideMode(Qt::ElideNone);
        list->setWordWrap(true);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        pageLayout->addWidget(list);
        // ListViews_[i] is the list on tab i, which is how currentList and pageChanged map a tab
        // index to its list.
        ListViews_[i] = list;
        PageControl1->addTab(page, QString());
        // Each lambda captures its own list, so one handler serves all ten pages.
        connect(list, &QListWidget::itemClicked, this, [this, list] { ListViewClick(list); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { ListViewDblClick(list); });
        // The arrow keys move the selection; the details follow it. Refills block
        // the list's signals, so only the operator's moves arrive here, and the
        // list is never refilled from inside its own signal.
        connect(list, &QListWidget::currentItemChanged, this, [this, list](QListWidgetItem* item) {
            if (item)
                listviewdj(list, item->data(TableNoRole).toString());
        });
        list->installEventFilter(new EnterKey(list, [this, list] { ListViewDblClick(list); }));
        connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            // The menu opens only when PopupMenu1Popup found a selected table and could read its
            // row.
            if (PopupMenu1Popup(list))
                popup_->exec(list->viewport()->mapToGlobal(pos));
        });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tmain::pageChanged);
    left->addWidget(PageControl1, 1);
}

void Tmain::loadSlots()
{
    // Without a connection, two fixed slot texts split the day at 16:00, matching the hour rule in
    // currentSlotIndex.
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    const SlotRule rule = session_.sz.reservationSlotRule;
    // Blocked so clearing and refilling the slots does not run filterEdited and change
    // followClock_.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    try {
        ComboBox1->addItems(db ? board::slotTexts(*db, rule)
                               : QStringList{QStringLiteral("午市时段：00:00-15:59"), QStringLiteral("晚市时段：16:00-23:59")});
    } catch (const DbError& e) {
        // On a database error the combo stays empty. The count check below then leaves the index
        // at −1.
        boardError(e);
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? currentSlotIndex() : -1);
}

int Tmain::currentSlotIndex()
{
    // Under the New rule, the slot is found from the slot texts themselves and the current time.
    if (session_.sz.reservationSlotRule == SlotRule::New) {
        QStringList texts;
        for (int i = 0; i < ComboBox1->count(); ++i)
            texts << ComboBox1->itemText(i);
        return board::currentSlotIndex(texts, session_.now().time());
    }
    // Otherwise the two fixed slots are used: 15:59 gives 0 and 16:00 gives 1.
    return session_.now().time().hour() > 15 ? 1 : 0;
}

bool Tmain::reservationView()
{
    // With the filter following the clock, the board is always live even while the fields lag
    // behind the time.
    if (followClock_ || ComboBox1->count() == 0)
        return false; // following the clock, or no slots at all: the live view
    // Any other date, or any slot but the current one, gives the reservation view. For example,
    // tomorrow's date with the current slot gives true.
    return dp1->date() != session_.now().date() || ComboBox1->currentIndex() != currentSlotIndex();
}

bool Tmain::followClock()
{
    // Moves the filter to today's date and current slot only while following the clock. It returns
    // true only when it changed a field, so callers refresh only then.
    if (!followClock_)
        return false;
    const QDate today = session_.now().date();
    // With no slots, −1 is the slot to match.
    const int slot = ComboBox1->count() > 0 ? currentSlotIndex() : -1;
    if (dp1->date() == today && ComboBox1->currentIndex() == slot)
        return false;
    // Blocked so filterEdited does not see these programmatic changes and stop the following.
    const QSignalBlocker blockDate(dp1);
    const QSignalBlocker blockSlot(ComboBox1);
    dp1->setDate(today);
    ComboBox1->setCurrentIndex(slot);
    return true;
}

void Tmain::filterEdited()
{
    // Following resumes exactly when the operator lands back on today and the current slot, or on
    // today with no slots. Any other pick stops it, so later timed refreshes keep the operator's
    // choice.
    followClock_ = dp1->date() == session_.now().date()
                   && (ComboBox1->count() == 0 || ComboBox1->currentIndex() == currentSlotIndex());
}

void Tmain::boardError(const DbError& e)
{
    // The raw text goes to the log, and the explained text goes to the operator.
    logError(e.text);
    ui::showError(this, explainDbError(e));
}

void Tmain::backgroundError(const DbError& e)
{
    // Every unreachable fault gives one fixed notice, so repeated connection losses compare equal
    // below.
    const QString said =
        e.fault == DbFault::Unreachable ? QString::fromUtf16(ConnectionLostText) : explainDbError(e);
    // The same notice is neither repainted nor logged twice, so repeated timer ticks do not flood
    // the log.
    if (said == backgroundError_)
        return; // said already; the next tick tries again
    backgroundError_ = said;
    statusPanels_[1]->setText(said);
    logError(e.text);
}

void Tmain::backgroundOk()
{
    if (backgroundError_.isEmpty())
        return;
    // Only a cleared lost-connection notice is replaced by the restored text. Any other notice
    // simply leaves the panel empty.
    const bool wasLost = backgroundError_ == QString::fromUtf16(ConnectionLostText);
    backgroundError_.clear();
    statusPanels_[1]->setText(wasLost ? QString::fromUtf16(ConnectionRestoredText) : QString());
}

void Tmain::connectionChanged(const ConnectionEvent& event)
{
    // The background refresh clears a lost-connection notice once it works again.
    backgroundError_ = event.kind == ConnectionEvent::Restored ? QString() : event.message;
    statusPanels_[1]->setText(event.message);
    // Reconnecting blocks the counter for a while: the notice must be on screen meanwhile.
    statusPanels_[1]->repaint();
}

void Tmain::setItemIcon(QListWidgetItem* item, int icon)
{
    // IconRole keeps the index beside the drawn icon. IconNone gives an empty icon rather than a
    // lookup.
    item->setData(IconRole, icon);
    item->setIcon(icon == board::IconNone ? QIcon() : boardIcon(iconSet_, icon));
}

void Tmain::shuaxinmain()
{
    // The foreground refill reports errors in a dialog and refreshes the selected table's details.
    refillBoard(false);
}

bool Tmain::refillBoard(bool background)
{
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    if (!db)
        return true;
    // Run first, so reservationView and the snapshot's date and slot read the updated filter.
    followClock();
    std::optional<DbError> failed;
    try {
        const QStringList areas = board::areas(*db);
        const bool reservations = reservationView();
        // Read once, then shared by every page's fill.
        const board::Snapshot snapshot = board::loadSnapshot(*db, dp1->date(), ComboBox1->currentText());
        statusPanels_[2]->setText(QStringLiteral("未结帐金额：") + snapshot.unsettled.toString() + QStringLiteral("元"));
        // Blocked so showing and hiding tabs does not reach pageChanged and refill a page a second
        // time.
        const QSignalBlocker block(PageControl1);
        for (int i = 0; i < 10; ++i) {
            pageAreas_[i] = i < areas.size() ? areas[i] : QString();
            PageControl1->setTabText(i, pageAreas_[i]);
            // The first tab stays visible even with no areas. With three areas, tabs 0–2 are
            // filled and tabs 3–9 are hidden and cleared.
            PageControl1->setTabVisible(i, i == 0 || i < areas.size());
            if (i < areas.size())
                fillList(ListViews_[i], areas[i], reservations, &snapshot);
            else
                ListViews_[i]->clear();
        }
    } catch (const DbError& e) {
        // Pages filled before the error keep their new contents.
        failed = e;
    }
    // A background refill only notes the error in the status panel: no dialog and no details
    // refresh.
    if (background) {
        if (failed)
            backgroundError(*failed);
        return !failed;
    }
    if (failed)
        boardError(*failed);
    else
        refreshSelected();
    return !failed;
}

void Tmain::tianconglistv(QListWidget* list, const QString& area)
{
    // Fills a single page without a shared snapshot.
    fillList(list, area, reservationView(), nullptr);
}

void Tmain::fillList(QListWidget* list, const QString& area, bool reservations, const board::Snapshot* snapshot)
{
    Db* db = &session_.venue();
    board::PageQuery q;
    q.area = area;
    q.reservationView = reservations;
    q.boardDate = dp1->date();
    q.slotText = ComboBox1->currentText();
    q.sortOrder = session_.sz.boardSortOrder;
    const std::vector<board::Item> items = board::fillPage(*db, q, snapshot);
    // The selection survives the refill, without announcing a move.
    const QSignalBlocker block(list);
    const QListWidgetItem* current = list->currentItem();
    // The selection is kept as a table number, because clear() deletes the items. An item that is
    // current but not selected restores nothing.
    const QString selected = current && current->isSelected() ? current->data(TableNoRole).toString() : QString();
    // Updates are suspended so the list does not repaint after each added item.
    list->setUpdatesEnabled(false);
    list->clear();
    const QFont font = list->font();
    const QString fontKey = font.key();
    // The grid starts at the 96 set in buildBoard and widens to the longest caption plus 16. A
    // 120-pixel caption gives 136.
    int width = 96;
    QListWidgetItem* again = nullptr;
    for (const board::Item& it : items) {
        // Filled before it joins the list: every change to an item in a list
        // is announced to the list's view.
        auto* item = new QListWidgetItem(it.caption);
        item->setData(StateRole, it.state);
        item->setData(MainTagRole, it.mainTag);
        item->setData(TableNoRole, it.tableNo);
        setItemIcon(item, it.icon);
        list->addItem(item);
        width = std::max(width, captionWidth(font, fontKey, it.caption) + 16);
        if (!selected.isEmpty() && it.tableNo == selected)
            again = item;
    }
    // Set while the list's signals are blocked, so restoring the selection does not call
    // listviewdj.
    if (again)
        list->setCurrentItem(again);
    // The grid is set only when its width changed, sparing a relayout on most refills.
    if (list->gridSize().width() != width)
        list->setGridSize(QSize(width, list->gridSize().height()));
    list->setUpdatesEnabled(true);
}

QListWidgetItem* Tmain::findItem(const QString& tableNo, QListWidget** which) const
{
    // Searches the pages in tab order and returns the first match. which, when given, receives
    // that match's list.
    for (QListWidget* list : ListViews_)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(TableNoRole).toString() == tableNo) {
                if (which)
                    *which = list;
                return list->item(i);
            }
    return nullptr;
}

QListWidget* Tmain::currentList() const
{
    const int i = PageControl1->currentIndex();
    // currentIndex is −1 with no tabs, which gives null.
    return i >= 0 && i < 10 ? ListViews_[i] : nullptr;
}

// Updates one table's item in place after its state changed, without a full refill.
void Tmain::shuaxindange(const QString& tableNo, const QString& newState)
{
    QListWidgetItem* item = findItem(tableNo);
    if (!item)
        return;
    int icon = board::iconForState(newState);
    // A state with no icon leaves the item as it was.
    if (icon == board::IconNone)
        return;
    QString shown = newState;
    if (icon == board::IconFree) {
        try {
            // A free table with a reservation in the filter's date and slot shows as reserved. If
            // the lookup fails, the error is shown and the item is still set free.
            if (board::findReservation(session_.venue(), tableNo, dp1->date(), ComboBox1->currentText())) {
                icon = board::IconReserved;
                shown = QStringLiteral("预定");
            }
        } catch (const DbError& e) {
            boardError(e);
        }
    }
    setItemIcon(item, icon);
    // The shown state follows, so this workstation's own change is never taken
    // for one made elsewhere.
    item->setData(StateRole, shown);
    // Refreshes the details only when Label13 holds this table number.
    if (tableNo == Label13->text())
        refreshSelected();
}

QListWidgetItem* Tmain::clickedItem(QListWidget* list)
{
    // If catching up to the clock refilled the board, the refill re-selected the same table
    // number. currentItem below is then the new item.
    if (followClock())
        shuaxinmain();
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        Label13->clear();
        return nullptr;
    }
    return item;
}

void Tmain::ListViewClick(QListWidget* list)
{
    if (QListWidgetItem* item = clickedItem(list))
        listviewdj(list, item->data(TableNoRole).toString());
}

std::optional<board::TableRow> Tmain::checkStale(QListWidgetItem* item)
{
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shown = item->data(StateRole).toString();
    const auto t = board::readTable(session_.venue(), tableNo);
    // A shown "预定" is skipped, because shuaxindange shows free reserved tables that way while
    // their stored state differs. The reservation view is skipped too.
    if (t && !reservationView() && shown != u"预定" && shown != t->state) {
        ui::showMessage(this, QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        // This refill can free item, so callers copy its data before calling.
        shuaxinmain();
    }
    return t;
}

std::optional<Tmain::Picked> Tmain::pickStored()
{
    QListWidgetItem* item = selectedOrSay();
    if (!item)
        return std::nullopt;
    // Copied before a refresh can free the item.
    Picked picked{item->data(TableNoRole).toString(), item->data(StateRole).toString(), std::nullopt};
    if (!readStale(item, picked.stored))
        return std::nullopt;
    return picked;
}

bool Tmain::readStale(QListWidgetItem* item, std::optional<board::TableRow>& row)
{
    try {
        // checkStale reads the table and can throw DbError. Here that becomes a dialog and a false
        // return.
        row = checkStale(item);
        return true;
    } catch (const DbError& e) {
        boardError(e);
        return false;
    }
}

QString Tmain::occupiedSelection(const QString& refusal, bool staleWhenReserved)
{
    QListWidgetItem* item = selectedOrSay();
    if (!item)
        return {};
    // Copied before a refresh can free the item.
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shown = item->data(StateRole).toString();
    std::optional<board::TableRow> t;
    try {
        t = board::readTable(session_.venue(), tableNo);
    } catch (const DbError& e) {
        boardError(e);
        return {};
    }
    // staleWhenReserved also flags a mismatch when the item shows "预定".
    if (t && !reservationView() && (staleWhenReserved || shown != u"预定") && shown != t->state) {
        ui::showMessage(this, QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        shuaxinmain();
    }
    // With no row, the shown state decides. Only "占用" passes: anything else gets the state plus
    // refusal and an empty result.
    const QString stored = t ? t->state : shown;
    if (stored != u"占用") {
        ui::showMessage(this, QStringLiteral("该餐台目前状态为：") + stored + refusal);
        return {};
    }
    return tableNo;
}

void Tmain::ListViewDblClick(QListWidget* list)
{
    QListWidgetItem* item = clickedItem(list);
    if (!item)
        return;
    // Copied before anything can refill the board and free the item.
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shownState = item->data(StateRole).toString();
    listviewdj(list, tableNo);
    std::optional<board::TableRow> stored;
    if (!readStale(item, stored))
        return;
    // The reservation view decides by the shown state, since it shows another slot. The live view
    // decides by the stored row, and no row matches no branch.
    const QString state = reservationView() ? shownState : stored ? stored->state : QString();
    if (state == u"空闲" || state == u"预定") {
        emit openTableRequested(tableNo);
    } else if (state == u"占用") {
        // Right (2, 2) is needed to order on an occupied table.
        if (!session_.hasRight(2, 2)) {
            ui::showMessage(this, QStringLiteral("该操作员没有该权限"));
            return;
        }
        emit orderingRequested(tableNo, Label15->text());
    } else if (state == u"停用" || state == u"脏台") {
        emit statusWindowRequested(tableNo, state);
    }
}

bool Tmain::PopupMenu1Popup(QListWidget* list)
{
    if (followClock())
        shuaxinmain();
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return false;
    std::optional<board::TableRow> stored;
    if (!readStale(item, stored))
        return false;
    const QString state = stored ? stored->state : QString();
    // The menu's visibility follows the stored state read just above, not the item's shown state.
    QAction* open = command(QStringLiteral("N8"));
    QAction* checkout = command(QStringLiteral("N10"));
    QAction* order = command(QStringLiteral("N11"));
    if (state == u"占用") {
        open->setVisible(false);
        checkout->setVisible(true);
        order->setVisible(true);
    } else if (state == u"预定") {
        open->setVisible(true);
        order->setVisible(true);
        checkout->setVisible(false);
    } else if (state == u"空闲") {
        open->setVisible(true);
        checkout->setVisible(false);
        order->setVisible(false);
    }
    const Session& r = session_;
    // Right (2, 2) enables opening and ordering. Right (2, 3) enables checkout and N52.
    open->setEnabled(r.hasRight(2, 2));
    order->setEnabled(r.hasRight(2, 2));
    checkout->setEnabled(r.hasRight(2, 3));
    command(QStringLiteral("N52"))->setEnabled(r.hasRight(2, 3));
    return true;
}

void Tmain::pageChanged(int index)
{
    // In network mode another workstation may have changed the page's tables.
    if (session_.network() && index >= 0 && index < 10 && !pageAreas_[index].isEmpty()) {
        // If the clock moved the filter, a full refill replaces this single page.
        if (followClock()) {
            shuaxinmain();
            return;
        }
        try {
            tianconglistv(ListViews_[index], pageAreas_[index]);
        } catch (const DbError& e) {
            boardError(e);
        }
    }
}

void Tmain::Button1Click()
{
    // Runs before reservationView, so a query made while following the clock is judged on the
    // current date and slot.
    followClock();
    if (reservationView())
        ui::showMessage(this, QStringLiteral("您查询的非本时间段，只显示餐台预定状态！！"));
    shuaxinmain();
}

void Tmain::Button2Click()
{
    // The refill's followClock then moves the filter back to today and the current slot.
    followClock_ = true;
    shuaxinmain();
}

} // namespace fd
