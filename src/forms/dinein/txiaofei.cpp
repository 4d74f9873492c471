/*
 * Ordering window for one table. The caller sets tableNo and mainTag, and each show runs FormShow,
 * which loads categories, items in list or icon view, tastes and the order grid built from
 * dinein::tableRows. Button1Click and addItem check, choose a technician, confirm stock and add a
 * row; grid edits to taste and new-row quantity are written back through gridItemChanged, and the
 * buttons delete, return, gift or hurry the current row. Closing commits the order in done, while
 * 结帐F5 commits for checkout and emits checkoutWanted; closeMode makes sure only one commit runs
 * per showing.
 */
#include "txiaofei.h"
#include "biz/session.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/staff.h"
#include "biz/basedata/switches.h"
#include "common/dberror.h"
#include "forms/basedata/tfcaipin_guqing.h"
#include "forms/common/tguadan_mima.h"
#include "forms/common/ui.h"
#include "forms/dinein/tftuidan_yuanyin.h"
#include "forms/dinein/txuanze_jishi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fd {

namespace {

using ui::button;
using ui::edit;

// NameRole holds the item name on entries of both item views; IdRole holds the order row id on
// every cell of a grid row.
constexpr int NameRole = Qt::UserRole + 10;
constexpr int IdRole = Qt::UserRole + 11;

// Grid columns.
enum Col { ColState, ColItem, ColTaste, ColQty, ColPrice, ColAmount, ColTech, ColDiscount, ColCode, ColReturnable, ColCount };

} // namespace

// --- ordering window -----------------------------------------------------------

Txiaofei::Txiaofei(Session& session, Tguadan_mima* prompt, QWidget* parent, TechnicianChooser* technicians)
    : QDialog(parent), session_(session), prompt_(prompt), jishi_(new Txuanze_jishi(session, this)),
      technicians_(technicians ? technicians : jishi_), yuanyin_(new TFtuidan_yuanyin(session, this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Txiaofei"));
    setWindowTitle(QStringLiteral("增加消费"));
    // closeMode starts at 点单关闭 so that the first close commits the order; FormShow sets it again
    // for each show.
    closeMode = QStringLiteral("点单关闭");

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("餐台号："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    top->addWidget(Label1);
    top->addWidget(Label2);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("主牌："), this));
    top->addWidget(Label4);
    top->addStretch(1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The printer combo is filled on each show but stays hidden.
    ComboBox1->setVisible(false);
    top->addWidget(ComboBox1);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* cat = new QHBoxLayout;
    cat->addWidget(new QLabel(QStringLiteral("菜品分类"), this));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    cat->addWidget(ComboBox2, 1);
    left->addLayout(cat);
    ListView2 = new QListWidget(this);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setViewMode(QListView::IconMode);
    ListView2->setFlow(QListView::LeftToRight);
    ListView2->setMaximumHeight(80);
    left->addWidget(ListView2);
    auto* items = new QGroupBox(QStringLiteral("服务项目"), this);
    auto* itemsLayout = new QVBoxLayout(items);
    ListView1 = new QTreeWidget(items);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("项目名称"), QStringLiteral("当前库存"), QStringLiteral("单价"),
                                QStringLiteral("编码"), QStringLiteral("拼音")});
    // Both item views use custom context menus; the shared popup below handles them.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    iconList_ = new QListWidget(items);
    iconList_->setObjectName(QStringLiteral("ListView1Icons"));
    iconList_->setViewMode(QListView::IconMode);
    iconList_->setResizeMode(QListView::Adjust);
    iconList_->setGridSize(QSize(110, 60));
    iconList_->setContextMenuPolicy(Qt::CustomContextMenu);
    itemsLayout->addWidget(ListView1);
    itemsLayout->addWidget(iconList_);
    left->addWidget(items, 1);
    auto* entry = new QFormLayout;
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    entry->addRow(QStringLiteral("拼音及编码"), Edit2);
    entry->addRow(QStringLiteral("消费数量"), Edit1);
    left->addLayout(entry);
    auto* add = button(this, "Button1", QStringLiteral("添加>>"));
    left->addWidget(add);
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* list = new QGroupBox(QStringLiteral("消费清单"), this);
    auto* listLayout = new QVBoxLayout(list);
    DBGrid2 = new QTableView(list);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The model's columns follow the Col enum order, which reloadGrid uses to build each row's
    // cells.
    gridModel_ = new QStandardItemModel(0, ColCount, DBGrid2);
    gridModel_->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("消费项目"), QStringLiteral("口味"),
                                           QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                                           QStringLiteral("技师"), QStringLiteral("打折"), QStringLiteral("项目编号"),
                                           QStringLiteral("可退数量")});
    DBGrid2->setModel(gridModel_);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::fitGrid(DBGrid2, ColItem);
    DBGrid2->verticalHeader()->setVisible(false);
    // The taste delegate points at gridTastes_, so refilling that list in FormShow changes the
    // choices without a new delegate.
    DBGrid2->setItemDelegateForColumn(ColTaste, new ui::ChoiceDelegate(&gridTastes_, DBGrid2));
    listLayout->addWidget(DBGrid2, 1);
    footer_ = new QLabel(list);
    footer_->setObjectName(QStringLiteral("DBGrid2Footer"));
    footer_->setAlignment(Qt::AlignRight);
    listLayout->addWidget(footer_);
    listLayout->addWidget(new QLabel(QStringLiteral("新点的单可以立即修改数量，老单不能修改数量"), list));
    right->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("删菜F3"));
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("赠菜"));
    auto* finish = button(this, "BitBtn3", QStringLiteral("结束点菜"));
    auto* checkout = button(this, "Button2", QStringLiteral("结帐F5"));
    Button3 = button(this, "Button3", QStringLiteral("催菜"));
    for (QPushButton* b : {BitBtn1, BitBtn2, Button3, finish, checkout})
        buttons->addWidget(b);
    right->addLayout(buttons);
    CheckBox1 = new QCheckBox(QStringLiteral("结束点菜后立刻打印新菜账单"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    right->addWidget(CheckBox1);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);

    connect(add, &QPushButton::clicked, this, &Txiaofei::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Txiaofei::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Txiaofei::BitBtn2Click);
    connect(finish, &QPushButton::clicked, this, &Txiaofei::BitBtn3Click);
    connect(checkout, &QPushButton::clicked, this, &Txiaofei::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Txiaofei::Button3Click);
    connect(Edit2, &QLineEdit::textEdited, this, &Txiaofei::Edit2Change);
    // activated fires only for the user's choice, so refilling the combo in loadCategories does
    // not reload the items.
    connect(ComboBox2, &QComboBox::activated, this, &Txiaofei::ComboBox2Change);
    connect(ListView2, &QListWidget::itemClicked, this, &Txiaofei::ListView2Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &Txiaofei::CheckBox1Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Txiaofei::Button1Click);
    connect(iconList_, &QListWidget::itemDoubleClicked, this, &Txiaofei::Button1Click);
    // itemChanged also fires while reloadGrid builds rows; filling_ makes gridItemChanged ignore
    // those.
    connect(gridModel_, &QStandardItemModel::itemChanged, this, &Txiaofei::gridItemChanged);
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Txiaofei::rowChanged);
    // One menu serves both item views: switch to the other view mode (only the one not in use is
    // enabled), or open the sold-out dialog for the selected item.
    auto popup = [this](QWidget* from, const QPoint& pos) {
        QMenu menu(this);
        QAction* asList = menu.addAction(QStringLiteral("列表显示"));
        QAction* asIcons = menu.addAction(QStringLiteral("图标显示"));
        QAction* soldOut = menu.addAction(QStringLiteral("菜品估清"));
        asList->setEnabled(session_.sz.itemListView == ItemListView::Icons);
        asIcons->setEnabled(session_.sz.itemListView != ItemListView::Icons);
        QAction* chosen = menu.exec(from->mapToGlobal(pos));
        if (chosen == asList)
            setViewMode(ItemListView::List);
        else if (chosen == asIcons)
            setViewMode(ItemListView::Icons);
        else if (chosen == soldOut && !selectedItem().isEmpty()) {
            const auto item = dinein::readItem(session_.venue(), selectedItem());
            // Stock-tracked items get a message instead of the sold-out dialog; an item that can
            // no longer be read gets nothing.
            if (item && item->stockTracked) {
                ui::showMessage(this, QStringLiteral("计算库存的商品，请在商品采购里进行录入"));
            } else if (item) {
                TFcaipin_guqing dialog(session_, selectedItem(), this);
                dialog.exec();
            }
        }
    };
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup(ListView1->viewport(), p); });
    connect(iconList_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup(iconList_->viewport(), p); });
    // Key presses in these widgets go through eventFilter, which turns Enter and the arrow keys
    // into moves between search, quantity and item list.
    for (QWidget* w : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ListView2),
                       static_cast<QWidget*>(ListView1), static_cast<QWidget*>(iconList_)})
        w->installEventFilter(this);
    resize(1000, 640);
}

void Txiaofei::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Txiaofei::FormShow()
{
    // Reset on every show, so a window closed for checkout earlier commits again on its next
    // close.
    closeMode = QStringLiteral("点单关闭");
    Label1->setText(session_.sz.venueType == VenueType::Bath ? QStringLiteral("手牌号") : QStringLiteral("餐台号："));
    Label2->setText(tableNo);
    Label4->setText(mainTag);
    Edit2->clear();
    Edit1->setText(QStringLiteral("1"));
    // Each show starts from the initial item filter with no category text, until a category or
    // strip entry is chosen.
    category_ = {dinein::ItemFilter::Initial, QString()};
    ComboBox1->clear();
    ComboBox1->addItems(QPrinterInfo::availablePrinterNames());
    // These steps share one guard: if one throws, the later ones are skipped and the grid can be
    // left as it was.
    ui::guarded(this, [&] {
        loadCategories();
        setViewMode(session_.sz.itemListView);
        gridTastes_ = dinein::tastes(session_.venue());
        reloadGrid(false);
    });
    DBGrid2->setColumnHidden(ColTech, session_.sz.showTechnician == TechnicianColumn::Hidden);
    CheckBox1->setChecked(session_.sz.printBillAfterOrdering);
    Edit2->setFocus();
}

void Txiaofei::loadCategories()
{
    // 全部 is put in front of the categories in both the combo and the strip, so index 0 in each is
    // that entry.
    const QStringList cats = QStringList{QStringLiteral("全部")} + dinein::orderCategories(session_.venue());
    ComboBox2->clear();
    ComboBox2->addItems(cats);
    ListView2->clear();
    ListView2->addItems(cats);
}

// Both views are filled with the same items whichever is visible. The name is kept under NameRole
// because the icon text adds a dash, the price and 元, so the text alone cannot be used as the
// name.
void Txiaofei::loadItems(dinein::ItemFilter filter, const QString& text)
{
    ListView1->clear();
    iconList_->clear();
    for (const dinein::ItemInfo& i : dinein::itemList(session_.venue(), filter, text)) {
        auto* row = new QTreeWidgetItem(ListView1, {i.name, i.stock.toString(), i.price.toString(), i.code, i.pinyin});
        row->setData(0, NameRole, i.name);
        auto* icon = new QListWidgetItem(i.name + u'-' + i.price.toString() + QStringLiteral("元"), iconList_);
        icon->setData(NameRole, i.name);
    }
}

void Txiaofei::setViewMode(ItemListView view)
{
    // Only a real change of mode is saved to the settings; a failed save is shown, but the view
    // still switches.
    if (view != session_.sz.itemListView) {
        SzSettings next = session_.sz;
        next.itemListView = view;
        if (const auto r = basedata::saveSettings(session_, next); !r)
            ui::showMessage(this, r.text());
    }
    const bool icons = view == ItemListView::Icons;
    ListView1->setVisible(!icons);
    iconList_->setVisible(icons);
    // The item list goes back to the initial filter, so a search or category shown before is
    // replaced.
    ui::guarded(this, [&] { loadItems(dinein::ItemFilter::Initial, {}); });
}

QString Txiaofei::selectedItem() const
{
    // isVisibleTo answers from the widgets' own visibility relative to this dialog, so the right
    // view is chosen even before the window is shown.
    if (iconList_->isVisibleTo(this) && !ListView1->isVisibleTo(this)) {
        QListWidgetItem* it = iconList_->currentItem();
        return it ? it->data(NameRole).toString() : QString();
    }
    QTreeWidgetItem* it = ListView1->currentItem();
    return it ? it->data(0, NameRole).toString() : QString();
}

void Txiaofei::selectItem(const QString& name)
{
    // Sets the current entry in both views; with duplicate names the last match wins, because the
    // loops do not stop at the first.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->data(0, NameRole).toString() == name)
            ListView1->setCurrentItem(ListView1->topLevelItem(i));
    for (int i = 0; i < iconList_->count(); ++i)
        if (iconList_->item(i)->data(NameRole).toString() == name)
            iconList_->setCurrentRow(i);
}

void Txiaofei::focusItems()
{
    // Focus moves to the visible view, and its first entry becomes current, so Enter can add it at
    // once.
    if (ListView1->isVisibleTo(this)) {
        ListView1->setFocus();
        if (ListView1->topLevelItemCount() > 0)
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
    } else {
        iconList_->setFocus();
        if (iconList_->count() > 0)
            iconList_->setCurrentRow(0);
    }
}

void Txiaofei::Edit2Change()
{
    // An empty search box returns to the remembered category, not to the full list.
    if (Edit2->text().isEmpty())
        showCategory();
    else
        ui::guarded(this, [&] { loadItems(dinein::ItemFilter::Search, Edit2->text()); });
}

void Txiaofei::ComboBox2Change()
{
    // The combo filters by Category and the strip by Strip; category_ remembers the last choice so
    // showCategory can return to it after a search.
    category_ = {dinein::ItemFilter::Category, ComboBox2->currentText()};
    showCategory();
}

void Txiaofei::ListView2Click()
{
    if (QListWidgetItem* it = ListView2->currentItem()) {
        category_ = {dinein::ItemFilter::Strip, it->text()};
        showCategory();
    }
}

void Txiaofei::showCategory()
{
    ui::guarded(this, [&] { loadItems(category_.first, category_.second); });
}

void Txiaofei::rowsChangedElsewhere(const QString& changedTable)
{
    // A hidden window, or a change to another table, is skipped; FormShow reloads the grid on the
    // next show anyway.
    if (isVisible() && changedTable == tableNo)
        reloadGrid(false);
}

void Txiaofei::reloadGrid(bool toLast)
{
    // The current row id is read before the model is emptied, so the same row can be selected
    // again after the rebuild.
    const qlonglong keep = currentRowId();
    // filling_ stays true only while rows are appended, silencing gridItemChanged and rowChanged.
    filling_ = true;
    gridModel_->removeRows(0, gridModel_->rowCount());
    Money total;
    for (const dinein::OrderRow& r : dinein::tableRows(session_.venue(), tableNo)) {
        const QString cells[ColCount] = {r.state,
                                          dinein::shownItem(r.item, r.isGift()),
                                          r.taste,
                                          r.quantity.toString(),
                                          r.price.toString(),
                                          r.amount.toString(),
                                          r.technician,
                                          r.discount,
                                          r.code,
                                          r.returnable.toString()};
        QList<QStandardItem*> row;
        for (int c = 0; c < ColCount; ++c) {
            auto* cell = new QStandardItem(cells[c]);
            // Every cell carries the row id, so an edit in any column can find its row.
            cell->setData(r.id, IdRole);
            // The taste is always editable; the quantity only on a new row that is
            // not a return. The returnable quantity is never typed.
            cell->setEditable(c == ColTaste || (c == ColQty && !r.committed() && !r.isReturn()));
            row << cell;
        }
        gridModel_->appendRow(row);
        // The footer sums the amount column of every row shown: rows with amounts 20 and 5 give
        // 金额合计：25.
        total += r.amount;
    }
    footer_->setText(QStringLiteral("金额合计：") + total.toString());
    filling_ = false;
    // The row kept from before is chosen if it still exists; otherwise, or when toLast is asked,
    // the last row is chosen; an empty grid selects nothing.
    int target = -1;
    for (int r = 0; r < gridModel_->rowCount(); ++r)
        if (gridModel_->item(r, 0)->data(IdRole).toLongLong() == keep)
            target = r;
    if (toLast || target < 0)
        target = gridModel_->rowCount() - 1;
    if (target >= 0)
        selectRow(target);
}

void Txiaofei::selectRow(int row)
{
    DBGrid2->setCurrentIndex(gridModel_->index(row, ColItem));
    // The button captions are refreshed here as well, straight after the selection is set.
    rowChanged();
}

qlonglong Txiaofei::currentRowId() const
{
    const QModelIndex i = DBGrid2->currentIndex();
    if (!i.isValid())
        return 0;
    // Column 0 is read because every cell holds the same id.
    return gridModel_->item(i.row(), 0)->data(IdRole).toLongLong();
}

void Txiaofei::rowChanged()
{
    const qlonglong id = currentRowId();
    // With no row, or during a fill, the captions keep their current text.
    if (!id || filling_)
        return;
    ui::guarded(this, [&] {
        if (const auto row = dinein::readRow(session_.venue(), id)) {
            // Captions come from a fresh read of the row: a gift row (是) offers 不赠, a committed
            // row offers 退菜F3 instead of 删菜F3.
            BitBtn2->setText(row->gift == u"是" ? QStringLiteral("不赠") : QStringLiteral("赠菜"));
            BitBtn1->setText(row->committed() ? QStringLiteral("退菜F3") : QStringLiteral("删菜F3"));
        }
    });
}

void Txiaofei::gridItemChanged(QStandardItem* item)
{
    if (filling_)
        return;
    const qlonglong id = item->data(IdRole).toLongLong();
    // A taste is written as soon as it is edited; a refusal is shown, and the grid is not reloaded
    // for it.
    if (item->column() == ColTaste) {
        ui::guarded(this, [&] {
            if (const auto r = dinein::setTaste(session_, {id, item->text()}); !r)
                ui::showMessage(this, r.text());
        });
        return;
    }
    if (item->column() != ColQty)
        return;
    const QString typed = item->text();
    ui::guarded(this, [&] {
        // Typed quantities are checked before anything is written: "abc" is not a number, "0" or
        // "-2" are not above 0, and anything else goes to changeQuantity.
        const auto quantity = Money::tryParse(typed);
        if (!quantity)
            ui::showMessage(this, QStringLiteral("“%1”不是有效的数值").arg(typed));
        else if (*quantity <= Money())
            ui::showMessage(this, QStringLiteral("消费数量必须大于0"));
        else if (const auto changed = dinein::changeQuantity(session_, {id, *quantity}); !changed)
            ui::showMessage(this, changed.text());
        // The grid is reloaded after every quantity edit, so a refused value is replaced by the
        // stored one.
        reloadGrid(false);
    });
}

void Txiaofei::Button1Click()
{
    // No row is added without a main tag; this is checked before the item and quantity are even
    // read.
    if (mainTag.isEmpty()) {
        ui::showMessage(this, QStringLiteral("主牌不能为空"));
        return;
    }
    const QString name = selectedItem();
    if (name.isEmpty())
        return;
    Money quantity;
    if (!ui::guarded(this, [&] { quantity = Money::parse(Edit1->text()); }))
        return;
    if (quantity <= Money()) {
        // Returns go through "退菜" with their reason, never through a negative order.
        ui::showMessage(this, QStringLiteral("消费数量必须大于0"));
        return;
    }
    bool added = false;
    // added is false when the check, the technician choice or a confirmation turned the add down;
    // the quantity and search text are then kept.
    if (!ui::guarded(this, [&] { added = addItem(name, quantity); }) || !added)
        return;
    // A successful add resets the quantity to 1 for the next item.
    Edit1->setText(QStringLiteral("1"));
    // A search ends with the dish it found: the list goes back to the category.
    if (!Edit2->text().isEmpty()) {
        Edit2->clear();
        showCategory();
    }
    Edit2->setFocus();
}

bool Txiaofei::addItem(const QString& name, Money quantity)
{
    // checkAdd may refuse with empty text, in which case the refusal is silent.
    const Result<dinein::AddCheck> check = dinein::checkAdd(session_, tableNo, name, quantity);
    if (!check) {
        if (!check.text().isEmpty())
            ui::showMessage(this, check.text());
        return false;
    }
    dinein::AddRowRequest request;
    request.tableNo = tableNo;
    request.mainTag = mainTag;
    request.itemName = name;
    request.quantity = quantity;
    if (check->needsTechnician) {
        // technicians_ is the chooser passed to the constructor, or jishi_ when none was; an empty
        // name cancels the add.
        request.technician = technicians_->chooseTechnician();
        if (request.technician.isEmpty())
            return false;
    }
    // overStockConfirmed is true only when checkAdd flagged over-stock and the operator agreed;
    // answering no stops here.
    request.overStockConfirmed =
        check->overStock && ui::confirm(this, QStringLiteral("库存估清数量要小于点单数量，确实要继续吗？"), true);
    if (check->overStock && !request.overStockConfirmed)
        return false;
    Result<dinein::AddedRow> added = dinein::addRow(session_, request);
    // The stock may have fallen while the operator chose a technician: ask now.
    if (!added && added.code() == Refusal::Code::Stale) {
        if (!ui::confirm(this, added.text(), true))
            return false;
        request.overStockConfirmed = true;
        // The second try carries the confirmation; if it fails too, it is handled below like any
        // other refusal.
        added = dinein::addRow(session_, request);
    }
    if (!added) {
        if (!added.text().isEmpty())
            ui::showMessage(this, added.text());
        return false;
    }
    // A missing commission is only a notice: the row has already been added.
    if (!added->commissionFound)
        ui::showMessage(this, QStringLiteral("没有找到该服务和该技术级别对应的提成金额"));
    // toLast selects the new row, which reloadGrid puts last.
    reloadGrid(true);
    // When this add made the table occupied, the current slot and the whole board are asked to
    // refresh.
    if (added->tableOccupied) {
        emit currentSlotWanted();
        emit boardChanged();
    }
    return true;
}

void Txiaofei::withCurrentRow(const std::function<void(const dinein::OrderRow& row)>& act)
{
    // Nothing happens without a current row, or, below, when the row can no longer be read.
    const qlonglong id = currentRowId();
    if (!id)
        return;
    ui::guarded(this, [&] {
        if (const auto row = dinein::readRow(session_.venue(), id))
            act(*row);
    });
}

void Txiaofei::BitBtn1Click()
{
    withCurrentRow([&](const dinein::OrderRow& row) {
        // A row not yet committed is simply deleted, with no right asked and no reason.
        if (!row.committed()) {
            if (const auto deleted = dinein::deleteNewRow(session_, row.id); !deleted)
                ui::showMessage(this, deleted.text());
            reloadGrid(false);
            return;
        }
        // Returning a committed row needs ReturnRight; the grant returned by askRight is passed on
        // to returnRow.
        const auto granted = askRight(this, session_, prompt_, dinein::OrderGroup, dinein::ReturnRight);
        if (!granted)
            return;
        // An already returned row is refused only after the right was granted.
        if (row.isReturn()) {
            ui::showMessage(this, QStringLiteral("已经退菜了，不能再退了"));
            return;
        }
        // The reason dialog is limited to the row's returnable quantity.
        yuanyin_->setLimit(row.returnable.toString());
        yuanyin_->exec();
        // Text that does not parse counts as 0, and 0 means no return: closing the reason dialog
        // with nothing typed ends here.
        const Money quantity = Money::tryParse(yuanyin_->quantity()).value_or(Money());
        if (quantity.isZero())
            return;
        const auto returned = dinein::returnRow(session_, {row.id, quantity, yuanyin_->reason(), session_.now(),
                                                           session_.clock().tickCount(), *granted});
        if (!returned) {
            ui::showMessage(this, returned.text());
            return;
        }
        reloadGrid(true);
    });
}

void Txiaofei::BitBtn2Click()
{
    // The gift right is asked before the current row is checked.
    const auto granted = askRight(this, session_, prompt_, dinein::OrderGroup, dinein::GiftRight);
    if (!granted)
        return;
    const qlonglong id = currentRowId();
    if (!id)
        return;
    // The caption set by rowChanged chooses the direction: 赠菜 makes the row a gift, 不赠 removes the
    // gift.
    const bool makeGift = BitBtn2->text() == u"赠菜";
    ui::guarded(this, [&] {
        if (const auto done = dinein::setGift(session_, {id, makeGift, *granted}); !done)
            ui::showMessage(this, done.text());
        reloadGrid(false);
    });
}

void Txiaofei::Button3Click()
{
    withCurrentRow([&](const dinein::OrderRow& row) {
        // checkHurry judges the row as read; a refusal is shown and nothing is printed.
        if (const auto hurry = dinein::checkHurry(row); !hurry) {
            ui::showMessage(this, hurry.text());
            return;
        }
        const Result<dinein::Noticed> r =
            dinein::printHurryTicket(session_, {tableNo, row.id, session_.now()});
        // A successful print may still carry a message, shown only when it is not empty.
        if (!r)
            ui::showMessage(this, r.text());
        else if (const QString printing = r->message(); !printing.isEmpty())
            ui::showMessage(this, printing);
    });
}

void Txiaofei::BitBtn3Click()
{
    DBGrid2->setCurrentIndex(DBGrid2->currentIndex()); // posts a pending edit
    accept();
}

// Failed when the guard caught an error, Refused when orderCommit returned a refusal (shown here),
// Done otherwise, after showing any messages the commit returned.
Txiaofei::Commit Txiaofei::commit(bool checkout)
{
    bool refused = false;
    const bool ran = ui::guarded(this, [&] {
        const Result<dinein::Committed> r = dinein::orderCommit(
            session_, {tableNo, mainTag, checkout ? dinein::CommitMode::ToCheckout : dinein::CommitMode::CloseWindow,
                       session_.now()});
        if (!r) {
            refused = true;
            ui::showMessage(this, r.text());
            return;
        }
        for (const QString& m : r->messages)
            ui::showMessage(this, m);
    });
    return !ran ? Commit::Failed : refused ? Commit::Refused : Commit::Done;
}

void Txiaofei::Button2Click()
{
    // Posts a pending grid edit first, so the commit sees the quantity or taste just typed.
    DBGrid2->setCurrentIndex(DBGrid2->currentIndex());
    // A commit that failed keeps the window open: the checkout would settle a
    // bill whose rows were never sent to the kitchen.
    if (commit(true) != Commit::Done)
        return;
    // Switched before accept, so done does not run a second commit for this close.
    closeMode = QStringLiteral("结帐关闭");
    // Copied before accept, and the signal follows it, so checkout opens only after this window
    // has closed.
    const QString table = tableNo;
    const QString main = mainTag;
    accept();
    emit checkoutWanted(table, main);
}

void Txiaofei::done(int result)
{
    // Every close passes here: 结束点菜, Escape and the window's close button. Only while closeMode is
    // 点单关闭 is the order committed.
    if (closeMode == u"点单关闭") {
        // A row beyond its estimate keeps the window open: the operator lowers
        // or deletes it, nothing having gone to the kitchen.
        closeMode = QStringLiteral("结帐关闭"); // committed once, whatever closes the window next
        // Only a refusal keeps the window open and restores closeMode for the next try; a Failed
        // commit still closes the window.
        if (commit(false) == Commit::Refused) {
            closeMode = QStringLiteral("点单关闭");
            return;
        }
        // After an ordering close the board is asked to refresh.
        emit boardChanged();
    }
    QDialog::done(result);
}

void Txiaofei::CheckBox1Click()
{
    // The checkbox state is saved to the settings at once, and FormShow reads it back on the next
    // show.
    SzSettings next = session_.sz;
    next.printBillAfterOrdering = CheckBox1->isChecked();
    if (const auto r = basedata::saveSettings(session_, next); !r)
        ui::showMessage(this, r.text());
}

void Txiaofei::keyPressEvent(QKeyEvent* event)
{
    // F5 checks out from anywhere in the window. F3 deletes or returns only while BitBtn1 is
    // enabled.
    if (event->key() == Qt::Key_F5) {
        Button2Click();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        if (BitBtn1->isEnabled())
            BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Txiaofei::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter or the arrows in the search box, the arrows in the quantity box and Enter on the
    // category strip all move focus to the visible item list.
    if ((watched == Edit2 && (enter || key == Qt::Key_Up || key == Qt::Key_Down)) ||
        (watched == Edit1 && (key == Qt::Key_Up || key == Qt::Key_Down)) || (watched == ListView2 && enter)) {
        focusItems();
        return true;
    }
    // Enter in the quantity box or in either item view adds the selected item; other keys pass on
    // to normal handling.
    if ((watched == Edit1 || watched == ListView1 || watched == iconList_) && enter) {
        Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fd
