// The table board of the main window: one page per area, the selected table's
// details and open lines, and the refresh entry points other windows call.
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

// "餐台：A3  总消费金额：50元"; a table of a bill shared with other tables also
// names the bill and its one total, the amount its checkout settles.
QString consumptionCaption(Db& db, const QString& tableNo)
{
    const QString own = board::tableTotal(db, tableNo).toString();
    const board::BillGroup bill = board::billGroup(db, tableNo);
    if (!bill.shared())
        return QStringLiteral("餐台：") + tableNo + QStringLiteral("  总消费金额：") + own + QStringLiteral("元");
    return QStringLiteral("餐台：") + tableNo + QStringLiteral("  本台消费：") + own + QStringLiteral("元\n主牌：") +
           bill.mainTag + QStringLiteral("（") + bill.tables.join(QStringLiteral("、")) +
           QStringLiteral("）  总消费金额：") + bill.total.toString() + QStringLiteral("元");
}

// The two icon sets: "原始" rounded tables, "备选" round seats; both carry the
// same indices.
QIcon boardIcon(const QString& set, int index)
{
    static QHash<QString, QIcon> cache;
    const QString key = set + QString::number(index);
    if (auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QColor fill;
    switch (index) {
    case board::IconFree: fill = QColor(0x4c, 0xaf, 0x50); break;
    case board::IconReserved: fill = QColor(0xf5, 0xb0, 0x1a); break;
    case board::IconOccupied: fill = QColor(0xe5, 0x39, 0x35); break;
    case board::IconDirty: fill = QColor(0x8d, 0x6e, 0x63); break;
    case board::IconOutOfService: fill = QColor(0x75, 0x75, 0x75); break;
    default: return {};
    }
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 2));
    p.setBrush(fill);
    if (set == u"备选")
        p.drawEllipse(QRectF(4, 4, 40, 40));
    else
        p.drawRoundedRect(QRectF(4, 8, 40, 32), 6, 6);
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
    static QString measured; // the font's key
    static QHash<QString, int> widths;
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
    EnterKey(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                act_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

void Tmain::buildBoard(QWidget* parent, QBoxLayout* left, QBoxLayout* right)
{
    GroupBox6 = new QGroupBox(QStringLiteral("预定条件选择"), parent);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* filter = new QHBoxLayout(GroupBox6);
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
    connect(dp1, &QDateEdit::dateChanged, this, &Tmain::filterEdited);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tmain::filterEdited);
    left->addWidget(GroupBox6);

    PageControl1 = new QTabWidget(parent);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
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
        ListViews_[i] = list;
        PageControl1->addTab(page, QString());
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
            if (PopupMenu1Popup(list))
                popup_->exec(list->viewport()->mapToGlobal(pos));
        });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tmain::pageChanged);
    left->addWidget(PageControl1, 1);

    GroupBox5 = new QGroupBox(QStringLiteral("餐台信息"), parent);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* detail = new QVBoxLayout(GroupBox5);
    detail->setContentsMargins(6, 2, 6, 4);
    detail->setSpacing(4);
    Label1 = namedLabel(GroupBox5, "Label1", QStringLiteral("餐台名称："));
    Label13 = namedLabel(GroupBox5, "Label13", QString());
    Label2 = namedLabel(GroupBox5, "Label2", QStringLiteral("所属区域："));
    Label3 = namedLabel(GroupBox5, "Label3", QStringLiteral("当前状态："));
    Label14 = namedLabel(GroupBox5, "Label14", QString());
    Label15 = namedLabel(GroupBox5, "Label15", QString());
    Label15->setVisible(false);
    Label18 = namedLabel(GroupBox5, "Label18", QString());
    Label17 = namedLabel(GroupBox5, "Label17", QStringLiteral("已用时间："));
    Label6 = namedLabel(GroupBox5, "Label6", QStringLiteral("人数："));
    Label4 = namedLabel(GroupBox5, "Label4", QStringLiteral("姓名："));
    Label5 = namedLabel(GroupBox5, "Label5", QStringLiteral("电话："));
    Label7 = namedLabel(GroupBox5, "Label7", QStringLiteral("预抵时间："));
    Label8 = namedLabel(GroupBox5, "Label8", QStringLiteral("保留时间："));
    // Two facts a line, so the panel leaves the height to the table's lines on
    // a small screen.
    auto* facts = new QGridLayout;
    facts->setVerticalSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label1);
    nameRow->addWidget(Label13, 1);
    nameRow->addWidget(Label15);
    facts->addLayout(nameRow, 0, 0);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(Label3);
    stateRow->addWidget(Label14, 1);
    facts->addLayout(stateRow, 0, 1);
    QLabel* const pairs[][2] = {{Label2, Label6}, {Label18, Label17}, {Label4, Label5}, {Label7, Label8}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            facts->addWidget(pairs[r][c], r + 1, c);
    facts->setColumnStretch(0, 1);
    facts->setColumnStretch(1, 1);
    detail->addLayout(facts);
    Memo1 = new QPlainTextEdit(GroupBox5);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(44);
    detail->addWidget(Memo1);
    right->addWidget(GroupBox5);

    GroupBox2 = new QGroupBox(QStringLiteral("详细消费项目"), parent);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* lines = new QVBoxLayout(GroupBox2);
    lines->setContentsMargins(6, 2, 6, 4);
    lines->setSpacing(4);
    Label12 = namedLabel(GroupBox2, "Label12", QString());
    Label12->setWordWrap(true); // a shared bill's tables can be many
    lines->addWidget(Label12);
    DBGrid1 = new QTableView(GroupBox2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    gridModel_ = new QStandardItemModel(0, 6, DBGrid1);
    gridModel_->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("口味"), QStringLiteral("单价"),
                                           QStringLiteral("消费数量"), QStringLiteral("金额"), QStringLiteral("技师")});
    DBGrid1->setModel(gridModel_);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->setItemDelegateForColumn(1, new ui::ChoiceDelegate(&gridTastes_, DBGrid1));
    connect(gridModel_, &QStandardItemModel::itemChanged, this, &Tmain::gridItemChanged);
    // Five lines show on the smallest screen, beside a scroll bar for the
    // columns; the call panel gives way first.
    DBGrid1->ensurePolished();
    DBGrid1->horizontalHeader()->ensurePolished();
    DBGrid1->setMinimumHeight(DBGrid1->horizontalHeader()->sizeHint().height()
                              + 5 * DBGrid1->verticalHeader()->defaultSectionSize()
                              + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1)
                              + 2 * DBGrid1->frameWidth());
    lines->addWidget(DBGrid1, 1);
    right->addWidget(GroupBox2, 1);

    GroupBox3 = new QGroupBox(QStringLiteral("来电信息"), parent);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* callPanel = new QVBoxLayout(GroupBox3);
    callPanel->setContentsMargins(6, 2, 6, 4);
    callPanel->setSpacing(4);
    callModel_ = new QStandardItemModel(0, 5, this);
    callModel_->setHorizontalHeaderLabels({QStringLiteral("电话号码"), QStringLiteral("联系地址"), QStringLiteral("来电时间"),
                                           QStringLiteral("客户名称"), QStringLiteral("客户编号")});
    DBGridEh2 = new QTableView(GroupBox3);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(callModel_);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->verticalHeader()->setVisible(false);
    DBGridEh2->setMaximumHeight(140);
    DBGridEh2->setMinimumHeight(60);
    callPanel->addWidget(DBGridEh2);
    auto* calls = new QHBoxLayout;
    callPanel->addLayout(calls);
    Button5 = new QPushButton(QStringLiteral("全部"), GroupBox3);
    Button5->setObjectName(QStringLiteral("Button5"));
    connect(Button5, &QPushButton::clicked, this, &Tmain::callLogRequested);
    calls->addWidget(Button5);
    Edit2 = new QLineEdit(GroupBox3);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("电话号码"));
    Edit2->setMinimumWidth(120);
    Button7 = new QPushButton(QStringLiteral("外卖快开"), GroupBox3);
    Button7->setObjectName(QStringLiteral("Button7"));
    calls->addWidget(Edit2);
    calls->addWidget(Button7);
    connect(Button7, &QPushButton::clicked, this, [this] { emit quickOrderRequested(Edit2->text()); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { emit quickOrderRequested(Edit2->text()); });
    right->addWidget(GroupBox3);

    loadSlots();
}

void Tmain::loadSlots()
{
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    const SlotRule rule = session_.sz.reservationSlotRule;
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    try {
        ComboBox1->addItems(db ? board::slotTexts(*db, rule)
                               : QStringList{QStringLiteral("午市时段：00:00-15:59"), QStringLiteral("晚市时段：16:00-23:59")});
    } catch (const DbError& e) {
        boardError(e);
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? currentSlotIndex() : -1);
}

int Tmain::currentSlotIndex()
{
    if (session_.sz.reservationSlotRule == SlotRule::New) {
        QStringList texts;
        for (int i = 0; i < ComboBox1->count(); ++i)
            texts << ComboBox1->itemText(i);
        return board::currentSlotIndex(texts, session_.now().time());
    }
    return session_.now().time().hour() > 15 ? 1 : 0;
}

bool Tmain::reservationView()
{
    if (followClock_ || ComboBox1->count() == 0)
        return false; // following the clock, or no slots at all: the live view
    return dp1->date() != session_.now().date() || ComboBox1->currentIndex() != currentSlotIndex();
}

bool Tmain::followClock()
{
    if (!followClock_)
        return false;
    const QDate today = session_.now().date();
    const int slot = ComboBox1->count() > 0 ? currentSlotIndex() : -1;
    if (dp1->date() == today && ComboBox1->currentIndex() == slot)
        return false;
    const QSignalBlocker blockDate(dp1);
    const QSignalBlocker blockSlot(ComboBox1);
    dp1->setDate(today);
    ComboBox1->setCurrentIndex(slot);
    return true;
}

void Tmain::filterEdited()
{
    followClock_ = dp1->date() == session_.now().date()
                   && (ComboBox1->count() == 0 || ComboBox1->currentIndex() == currentSlotIndex());
}

void Tmain::boardError(const DbError& e)
{
    logError(e.text);
    ui::showError(this, explainDbError(e));
}

void Tmain::backgroundError(const DbError& e)
{
    const QString said =
        e.fault == DbFault::Unreachable ? QString::fromUtf16(ConnectionLostText) : explainDbError(e);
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
    item->setData(IconRole, icon);
    item->setIcon(icon == board::IconNone ? QIcon() : boardIcon(iconSet_, icon));
}

void Tmain::shuaxinmain()
{
    refillBoard(false);
}

bool Tmain::refillBoard(bool background)
{
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    if (!db)
        return true;
    followClock();
    std::optional<DbError> failed;
    try {
        const QStringList areas = board::areas(*db);
        const bool reservations = reservationView();
        const board::Snapshot snapshot = board::loadSnapshot(*db, dp1->date(), ComboBox1->currentText());
        statusPanels_[2]->setText(QStringLiteral("未结帐金额：") + snapshot.unsettled.toString() + QStringLiteral("元"));
        const QSignalBlocker block(PageControl1);
        for (int i = 0; i < 10; ++i) {
            pageAreas_[i] = i < areas.size() ? areas[i] : QString();
            PageControl1->setTabText(i, pageAreas_[i]);
            PageControl1->setTabVisible(i, i == 0 || i < areas.size());
            if (i < areas.size())
                fillList(ListViews_[i], areas[i], reservations, &snapshot);
            else
                ListViews_[i]->clear();
        }
    } catch (const DbError& e) {
        failed = e;
    }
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
    const QString selected = current && current->isSelected() ? current->data(TableNoRole).toString() : QString();
    list->setUpdatesEnabled(false);
    list->clear();
    const QFont font = list->font();
    const QString fontKey = font.key();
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
    if (again)
        list->setCurrentItem(again);
    if (list->gridSize().width() != width)
        list->setGridSize(QSize(width, list->gridSize().height()));
    list->setUpdatesEnabled(true);
}

QListWidgetItem* Tmain::findItem(const QString& tableNo, QListWidget** which) const
{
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
    return i >= 0 && i < 10 ? ListViews_[i] : nullptr;
}

void Tmain::shuaxindange(const QString& tableNo, const QString& newState)
{
    QListWidgetItem* item = findItem(tableNo);
    if (!item)
        return;
    int icon = board::iconForState(newState);
    if (icon == board::IconNone)
        return;
    QString shown = newState;
    if (icon == board::IconFree) {
        try {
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
    if (tableNo == Label13->text())
        refreshSelected();
}

void Tmain::refreshSelected()
{
    const QString tableNo = Label13->text();
    if (!tableNo.isEmpty() && findItem(tableNo)) {
        listviewdj(nullptr, tableNo);
        return;
    }
    // The table is gone from the board: nothing is shown for it.
    Label13->clear();
    Label14->clear();
    Label15->clear();
    Label18->clear();
    Label12->clear();
    Label2->setText(QStringLiteral("所属区域："));
    Label17->setText(QStringLiteral("已用时间："));
    clearDetails();
    loadGrid(QString(), false);
}

void Tmain::clearDetails()
{
    Label3->setText(QStringLiteral("当前状态："));
    Label4->setText(QStringLiteral("姓名："));
    Label5->setText(QStringLiteral("电话："));
    Label6->setText(QStringLiteral("人数："));
    Label7->setText(QStringLiteral("预抵时间："));
    Label8->setText(QStringLiteral("保留时间："));
    Memo1->clear();
}

void Tmain::showReservation(const QString& tableNo)
{
    const auto r = board::findReservation(session_.venue(), tableNo, dp1->date(), ComboBox1->currentText());
    if (!r)
        return;
    Label4->setText(QStringLiteral("姓名：") + r->guestName);
    Label5->setText(QStringLiteral("电话：") + r->guestPhone);
    Label6->setText(QStringLiteral("人数：") + r->guests);
    Label7->setText(QStringLiteral("预抵时间：") + r->arrival);
    Label8->setText(QStringLiteral("保留时间：") + r->holdUntil);
    Memo1->setPlainText(r->note);
}

void Tmain::loadGrid(const QString& tableNo, bool show, bool editable)
{
    fillingGrid_ = true;
    gridModel_->removeRows(0, gridModel_->rowCount());
    if (show) {
        // Dishes a kitchen screen marked done are shown as served.
        const QSet<qlonglong> served = kitchen::servedRows(session_.venue(), tableNo);
        for (const dinein::OrderRow& r : dinein::tableRows(session_.venue(), tableNo)) {
            QList<QStandardItem*> row;
            const QString values[] = {r.item,
                                      r.taste,
                                      r.price.toString(),
                                      r.quantity.toString(),
                                      r.amount.toString(),
                                      r.technician};
            for (int c = 0; c < 6; ++c) {
                auto* cell = new QStandardItem(values[c]);
                // Only the taste of an occupied table's line is edited here; prices,
                // quantities and amounts go through the ordering window with its
                // rights and stock.
                cell->setEditable(c == 1 && editable);
                cell->setData(r.id, Qt::UserRole);
                if (served.contains(r.id)) {
                    cell->setBackground(QColor(0xd8, 0xf0, 0xd8));
                    cell->setToolTip(QStringLiteral("已上菜"));
                }
                row << cell;
            }
            gridModel_->appendRow(row);
        }
    }
    fillingGrid_ = false;
}

void Tmain::gridItemChanged(QStandardItem* item)
{
    if (fillingGrid_ || item->column() != 1)
        return;
    try {
        dinein::setTaste(session_.venue(), item->data(Qt::UserRole).toLongLong(), item->text());
    } catch (const DbError& e) {
        boardError(e);
    }
}

void Tmain::listviewdj(QListWidget*, const QString& tableNo)
{
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    if (!db)
        return;
    try {
        clearDetails();
        const auto t = board::readTable(*db, tableNo);
        if (!t)
            return;
        Label13->setText(t->tableNo);
        Label2->setText(QStringLiteral("所属区域：") + t->area);
        Label15->setText(t->mainTag);
        Label18->setText(t->arrival.isValid() ? t->arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        Label14->setText(t->state);
        Label6->setText(QStringLiteral("人数：") + t->guests);
        // A free table shows no guests' note: only its reservation's, if any.
        if (t->state != u"空闲")
            Memo1->setPlainText(t->note);
        const QString rate = board::areaTimeRate(*db, t->area);
        Label17->setText(board::elapsedText(t->arrival, session_.now()));

        const bool reserved = reservationView();
        loadGrid(tableNo, true);
        Label12->setText(QStringLiteral("餐台：") + tableNo + QStringLiteral("  总消费金额：") +
                         board::tableTotal(*db, tableNo).toString() + QStringLiteral("元"));
        if (reserved) {
            // The board shows another date or slot: the table as reserved or free then.
            const bool found =
                board::findReservation(*db, tableNo, dp1->date(), ComboBox1->currentText()).has_value();
            Label14->setText(found ? QStringLiteral("预定") : QStringLiteral("空闲"));
            showReservation(tableNo);
            return;
        }
        Label12->setText(QStringLiteral("餐台：") + tableNo);
        if (t->state == u"空闲") {
            loadGrid(tableNo, false);
            showReservation(tableNo);
        } else if (t->state == u"预定") {
            showReservation(tableNo);
        } else if (t->state == u"占用") {
            if (!rate.isEmpty())
                dinein::recomputeTableRoomCharges(*db, tableNo, session_.now());
            loadGrid(tableNo, true, true);
            Label12->setText(consumptionCaption(*db, tableNo));
        }
    } catch (const DbError& e) {
        boardError(e);
    }
}

void Tmain::ListViewClick(QListWidget* list)
{
    if (followClock())
        shuaxinmain();
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        Label13->clear();
        return;
    }
    listviewdj(list, item->data(TableNoRole).toString());
}

std::optional<board::TableRow> Tmain::checkStale(QListWidgetItem* item)
{
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shown = item->data(StateRole).toString();
    const auto t = board::readTable(session_.venue(), tableNo);
    if (t && !reservationView() && shown != u"预定" && shown != t->state) {
        ui::showMessage(this, QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        shuaxinmain();
    }
    return t;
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
    if (t && !reservationView() && (staleWhenReserved || shown != u"预定") && shown != t->state) {
        ui::showMessage(this, QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        shuaxinmain();
    }
    const QString stored = t ? t->state : shown;
    if (stored != u"占用") {
        ui::showMessage(this, QStringLiteral("该餐台目前状态为：") + stored + refusal);
        return {};
    }
    return tableNo;
}

void Tmain::ListViewDblClick(QListWidget* list)
{
    if (followClock())
        shuaxinmain();
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        Label13->clear();
        return;
    }
    // Copied before anything can refill the board and free the item.
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shownState = item->data(StateRole).toString();
    listviewdj(list, tableNo);
    QString state;
    try {
        if (const auto t = checkStale(item))
            state = t->state;
    } catch (const DbError& e) {
        boardError(e);
        return;
    }
    if (reservationView())
        state = shownState;
    if (state == u"空闲" || state == u"预定") {
        emit openTableRequested(tableNo);
    } else if (state == u"占用") {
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
    QString state;
    try {
        if (const auto t = checkStale(item))
            state = t->state;
    } catch (const DbError& e) {
        boardError(e);
        return false;
    }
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
    followClock();
    if (reservationView())
        ui::showMessage(this, QStringLiteral("您查询的非本时间段，只显示餐台预定状态！！"));
    shuaxinmain();
}

void Tmain::Button2Click()
{
    followClock_ = true;
    shuaxinmain();
}

} // namespace fd
