/*
 * Edits one menu item on a basic tab and its recipe on a second tab. load fills the fields from
 * the item id_, or resets them for a new item; showFlag records the stored stock flag and whether
 * stock exists, which decide whether the cost may be edited. save builds an ItemRequest from the
 * fields and remembers the saved id. Save-and-new then clears id_ and reloads. The recipe tab,
 * shown only for recipe-based sold-out counting, lists every ingredient on the left and the dish's
 * recipe lines on the right, keyed by the typed dish name.
 */
#include "tfshangpin_add.h"
#include "biz/basedata/items.h"
#include "common/pinyin.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace bd = basedata;
namespace g = ui::gridutil;

using ui::s;

TFshangpin_add::TFshangpin_add(Session& session, qlonglong id, const QString& category, QWidget* parent)
    : QDialog(parent), session_(session), id_(id)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFshangpin_add"));
    setWindowTitle(s(u"菜品编辑"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* basic = new QWidget;
    ComboBox1 = new QComboBox(basic);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(bd::categoryNames(session_));
    Edit1 = ui::edit(basic, "Edit1");
    Edit2 = ui::edit(basic, "Edit2");
    Edit3 = ui::edit(basic, "Edit3");
    Edit4 = ui::edit(basic, "Edit4");
    Edit5 = ui::edit(basic, "Edit5");
    Edit6 = ui::edit(basic, "Edit6");
    ComboBox2 = new QComboBox(basic);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    // The unit box is editable, so a unit outside this list can still be typed.
    for (const char16_t* u : {u"份", u"KG", u"斤", u"听", u"瓶", u"件", u"袋", u"桶", u"包", u"盒", u"个"})
        ComboBox2->addItem(s(u));
    CheckBox1 = new QCheckBox(s(u"参与库存计算"), basic);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label9 = new QLabel(basic);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label10 = new QLabel(s(u"已有库存数量，不能修改成本"), basic);
    Label10->setObjectName(QStringLiteral("Label10"));
    categoryLabel_ = new QLabel(s(u"菜品分类"), basic);
    nameLabel_ = new QLabel(s(u"菜品名称"), basic);
    descriptionLabel_ = new QLabel(s(u"菜品描述"), basic);
    costLabel_ = new QLabel(s(u"成   本"), basic);
    auto* form = new QFormLayout(basic);
    form->addRow(categoryLabel_, ComboBox1);
    form->addRow(nameLabel_, Edit1);
    form->addRow(s(u"销售价格"), Edit2);
    form->addRow(costLabel_, Edit3);
    form->addRow(s(u"拼音简写"), Edit4);
    form->addRow(descriptionLabel_, Edit5);
    form->addRow(s(u"菜品编号"), Edit6);
    form->addRow(s(u"计量单位"), ComboBox2);
    auto* flag = new QHBoxLayout;
    flag->addWidget(CheckBox1);
    flag->addWidget(new QLabel(s(u"库存计算"), basic));
    flag->addWidget(Label9);
    form->addRow(flag);
    form->addRow(Label10);
    PageControl1->addTab(basic, s(u"基本资料"));

    auto* recipePage = new QWidget;
    DBGrid1 = g::makeGrid(recipePage, "DBGrid1", {s(u"配料名称"), s(u"计量单位")});
    DBGrid2 = g::makeGrid(recipePage, "DBGrid2", {s(u"配料名称"), s(u"单位"), s(u"使用量")});
    // Recipe lines are edited only by key presses; double-click is left free to remove a line.
    DBGrid2->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto* recipeLayout = new QHBoxLayout(recipePage);
    recipeLayout->addWidget(DBGrid1);
    recipeLayout->addWidget(DBGrid2);
    PageControl1->addTab(recipePage, s(u"配料管理"));
    // The recipe tab is only shown when ingredient sold-out counts follow recipes.
    PageControl1->setTabVisible(1, session_.sz.ingredientSoldOutMethod == SoldOutMethod::ByRecipe);

    Button1 = ui::button(this, "Button1", s(u"保存并关闭"));
    Button2 = ui::button(this, "Button2", s(u"保存并新建"));
    Button3 = ui::button(this, "Button3", s(u"取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);

    // Tea houses and foot-massage or bath venues use their own words for the category, name and
    // description labels.
    if (session_.venueTypeWord() == u"茶楼") {
        categoryLabel_->setText(s(u"茶品分类"));
        nameLabel_->setText(s(u"茶品名称"));
        descriptionLabel_->setText(s(u"茶品描述"));
    } else if (session_.venueTypeWord() == u"足疗城" || session_.venueTypeWord() == u"洗浴") {
        categoryLabel_->setText(s(u"项目分类"));
        nameLabel_->setText(s(u"项目名称"));
        descriptionLabel_->setText(s(u"项目描述"));
    }

    load();
    // load also resets id_ to 0 when the given id is not found, so that case too gets the passed
    // category preselected.
    if (id_ == 0 && !category.isEmpty())
        ComboBox1->setCurrentText(category);

    connect(Edit1, &QLineEdit::textChanged, this, &TFshangpin_add::nameChanged);
    connect(Edit6, &QLineEdit::textChanged, this, &TFshangpin_add::nameChanged);
    // Enter moves on from the name or code box to the price, and from the price to the cost.
    connect(Edit1, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit6, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, Edit3, qOverload<>(&QWidget::setFocus));
    connect(CheckBox1, &QCheckBox::clicked, this, &TFshangpin_add::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFshangpin_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFshangpin_add::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TFshangpin_add::DBGrid1DblClick);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, &TFshangpin_add::DBGrid2DblClick);
    // Only edits in column 2, the quantity, are stored; the line id comes from the UserRole data
    // of the row's first cell.
    connect(DBGrid2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 2)
            return;
        const qlonglong lineId = DBGrid2->item(item->row(), 0)->data(Qt::UserRole).toLongLong();
        ui::guarded(this, [&] { bd::setRecipeQuantity(session_, lineId, Money::parse(item->text())); });
    });
    // The recipe is reloaded every time its tab is opened, so it follows the name typed on the
    // first tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            loadRecipe();
    });
}

void TFshangpin_add::load()
{
    PageControl1->setCurrentIndex(0);
    std::optional<bd::Item> item;
    // An id of 0 skips the lookup and goes straight to the blank form.
    if (id_ != 0)
        item = bd::item(session_, id_);
    // A missing item is treated as new: id_ is reset so the next save inserts.
    if (!item) {
        id_ = 0;
        Edit1->clear();
        Edit2->clear();
        Edit3->setText(QStringLiteral("0"));
        Edit5->clear();
        // A new item starts with the next free item code already filled in.
        Edit6->setText(bd::nextFreeItemCode(session_));
        ComboBox2->setCurrentIndex(0);
        // An empty stored flag counts as not stocked, which hides the cost and sets it to 0.
        showFlag(QString(), false);
        return;
    }
    ComboBox1->setCurrentText(item->category);
    Edit1->setText(item->name);
    Edit2->setText(item->price.toString());
    Edit3->setText(item->cost.toString());
    Edit4->setText(item->pinyin);
    Edit5->setText(item->description);
    Edit6->setText(item->code);
    ComboBox2->setCurrentText(item->unit);
    // Whether the item holds stock decides below whether its cost is locked.
    showFlag(item->stockFlag, bd::holdsStock(*item));
}

void TFshangpin_add::showFlag(const QString& stored, bool hasStock)
{
    storedFlag_ = stored;
    hasStock_ = hasStock;
    // Only the exact stored value "是" counts as stocked; any other value, empty included, shows
    // "否".
    const bool stocked = stored == u"是";
    CheckBox1->setChecked(stocked);
    Label9->setText(stocked ? s(u"是") : s(u"否"));
    costLabel_->setVisible(stocked);
    Edit3->setVisible(stocked);
    if (!stocked)
        Edit3->setText(QStringLiteral("0"));
    // Cost is locked only for a stocked item that already holds stock, e.g. stocked with stock:
    // Edit3 disabled and Label10 shown; stocked without stock: editable.
    Edit3->setEnabled(!(stocked && hasStock));
    Label10->setVisible(stocked && hasStock);
}

void TFshangpin_add::nameChanged() { Edit4->setText(pinyinCodeLower(Edit1->text())); }

void TFshangpin_add::CheckBox1Click()
{
    // An Item carrying the stored flag and a stock of 1 or 0 lets stockFlagChange judge the change
    // from just those two facts.
    bd::Item stored;
    stored.stockFlag = storedFlag_;
    stored.stock = hasStock_ ? Money::fromInt(1) : Money();
    if (const Result<void> flag = bd::stockFlagChange(stored, CheckBox1->isChecked()); !flag) {
        ui::showMessage(this, flag.text());
        // A refused change is undone on the check box, so it keeps matching what is stored.
        CheckBox1->setChecked(!CheckBox1->isChecked());
        return;
    }
    // For an existing item that holds stock, the cost field's visibility is left as showFlag set
    // it.
    if (id_ == 0 || !hasStock_) {
        costLabel_->setVisible(CheckBox1->isChecked());
        Edit3->setVisible(CheckBox1->isChecked());
        if (!CheckBox1->isChecked())
            Edit3->setText(QStringLiteral("0"));
    }
}

bool TFshangpin_add::save(bool refuseRoomCharge)
{
    bool saved = false;
    // saved turns true only when saveItem succeeds; a failure message or anything that stops the
    // lambda early leaves it false.
    ui::guarded(this, [&] {
        bd::ItemRequest r;
        r.id = id_;
        r.category = ComboBox1->currentText();
        r.name = Edit1->text();
        r.code = Edit6->text().trimmed();
        r.description = Edit5->text();
        r.unit = ComboBox2->currentText();
        // Price may be left empty, while cost is always read as an amount.
        r.price = g::optionalMoney(Edit2);
        r.cost = g::money(Edit3);
        r.stocked = CheckBox1->isChecked();
        r.refuseRoomCharge = refuseRoomCharge;
        const auto out = bd::saveItem(session_, r);
        if (!out) {
            ui::showMessage(this, out.text());
            return;
        }
        // saveItem's result is the item's id, which savedId() later reports to the caller.
        savedId_ = *out;
        saved = true;
    });
    return saved;
}

void TFshangpin_add::Button1Click()
{
    // The dialog closes only on a successful save.
    if (save(true))
        accept();
}

void TFshangpin_add::Button2Click()
{
    if (!save(false))
        return;
    // The category is taken before the reset so the next item is entered in the same one.
    const QString category = ComboBox1->currentText();
    // Clearing id_ makes the next save insert a new item instead of updating the one just saved.
    id_ = 0;
    load();
    ComboBox1->setCurrentText(category);
    Edit1->setFocus();
}

void TFshangpin_add::loadRecipe()
{
    std::vector<QStringList> rows;
    // The left grid lists all ingredients, without row keys; additions read the name from its
    // column 0.
    for (const auto& i : bd::ingredients(session_))
        rows.push_back({i.name, i.unit});
    g::fill(DBGrid1, rows);
    // The recipe is looked up by the trimmed name typed now, not by the item id.
    recipeDish_ = Edit1->text().trimmed();
    rows.clear();
    QList<qlonglong> keys;
    for (const auto& l : bd::recipe(session_, recipeDish_)) {
        rows.push_back({l.ingredient, l.unit, l.quantity.toString()});
        // Each recipe line's id is its row key, used when its quantity is changed or the line is
        // removed.
        keys << l.id;
    }
    g::fill(DBGrid2, rows, keys);
}

void TFshangpin_add::DBGrid1DblClick()
{
    ui::guarded(this, [&] {
        // The ingredient is added to the recipe of the name currently typed; the grid is reloaded
        // even after a failure message.
        const Result<void> done = bd::addRecipeLine(session_, Edit1->text().trimmed(), g::currentText(DBGrid1, 0));
        if (!done)
            ui::showMessage(this, done.text());
        loadRecipe();
    });
}

void TFshangpin_add::DBGrid2DblClick()
{
    const qlonglong lineId = g::currentKey(DBGrid2);
    // A key of 0 means there is no recipe line to remove.
    if (lineId == 0)
        return;
    ui::guarded(this, [&] {
        bd::removeRecipeLine(session_, lineId);
        loadRecipe();
    });
}

} // namespace fd
