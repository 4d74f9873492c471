/*
 * Holds the part shared by the takeout order windows: the customer panel and the menu on the left,
 * with a slot between them for the derived windows' own widgets, and on the right the line grid,
 * discount, write-off, due amount, print copies and the button row. The ordered lines live in
 * lines_. setLines copies them into model_ with filling_ set, so the model's change handler
 * ignores those writes, and every change to the lines, the discount or the write-off ends in
 * recompute, which shows the discounted amount in Label2. Menu, taste, courier and address lists
 * come from takeout calls on the session, most of them inside ui::guarded. Derived windows fill
 * the lists through loadLists and provide saving, the order number and the delivery text.
 */
#include "takeoutentry.h"

#include "biz/basedata/switches.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// The role under which each menu list entry keeps its item id; addCurrentItem reads the id back to
// look up the dish.
constexpr int IdRole = Qt::UserRole + 1;

// Combo boxes are editable unless told otherwise; only ComboBox6, the payment choice, is fixed to
// its items.
QComboBox* combo(QWidget* parent, const char* name, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

} // namespace

TakeoutEntry::TakeoutEntry(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 3);

    Panel1 = new QGroupBox(QStringLiteral("客户信息"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* form = new QGridLayout(Panel1);
    Edit1 = ui::edit(Panel1, "Edit1");
    Edit2 = ui::edit(Panel1, "Edit2");
    ComboBox1 = combo(Panel1, "ComboBox1");
    ComboBox2 = combo(Panel1, "ComboBox2");
    ComboBox3 = combo(Panel1, "ComboBox3");
    ComboBox3->addItems({QStringLiteral("堂食打包 "), QStringLiteral("来电自带")});
    ComboBox4 = combo(Panel1, "ComboBox4");
    ComboBox4->addItems({QStringLiteral("时准时送到 "), QStringLiteral("时拿走 "), QStringLiteral("门铃已坏,到时响电话")});
    ComboBox5 = combo(Panel1, "ComboBox5");
    ComboBox6 = combo(Panel1, "ComboBox6", false);
    ComboBox6->addItems({QStringLiteral("现金"), QStringLiteral("签单")});
    Label1 = new QLabel(QStringLiteral("空"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* find = ui::button(Panel1, "Button1", QStringLiteral("查询"));
    auto* fresh = ui::button(Panel1, "Button2", QStringLiteral("新客户"));
    // r counts the grid rows: the phone row uses four columns, and every box added in the loop
    // spans columns 1 to 3.
    int r = 0;
    form->addWidget(new QLabel(QStringLiteral("电话"), Panel1), r, 0);
    form->addWidget(Edit1, r, 1);
    form->addWidget(find, r, 2);
    form->addWidget(fresh, r++, 3);
    form->addWidget(new QLabel(QStringLiteral("客户编号："), Panel1), r, 0);
    form->addWidget(Label1, r++, 1);
    // The array order is the order of the rows on the form; each caption is a UTF-8 literal
    // converted at 280.
    const std::pair<const char*, QWidget*> rows[] = {
        {"客户姓名", Edit2},   {"客户区域", ComboBox1}, {"送餐地址", ComboBox2}, {"客户备注", ComboBox3},
        {"发货备注", ComboBox4}, {"送餐员", ComboBox5},  {"收款方式", ComboBox6},
    };
    for (const auto& [caption, w] : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), Panel1), r, 0);
        form->addWidget(w, r++, 1, 1, 3);
    }
    left->addWidget(Panel1);
    // An empty layout between the customer panel and the menu, handed out by extra(); the order
    // correction window puts its order information group here.
    extra_ = new QVBoxLayout;
    left->addLayout(extra_);

    GroupBox2 = new QGroupBox(QStringLiteral("点菜"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* menu = new QVBoxLayout(GroupBox2);
    ListView2 = new QListWidget(GroupBox2);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    // The categories run left to right and wrap, in a strip at most 70 pixels high.
    ListView2->setFlow(QListView::LeftToRight);
    ListView2->setWrapping(true);
    ListView2->setMaximumHeight(70);
    ListView1 = new QListWidget(GroupBox2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // A right click opens the list-or-icons menu connected further down instead of a standard
    // menu.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Edit4 = ui::edit(GroupBox2, "Edit4");
    Edit4->setPlaceholderText(QStringLiteral("请输入菜品拼音或者菜品编号进行快速点菜"));
    menu->addWidget(ListView2);
    menu->addWidget(ListView1, 1);
    menu->addWidget(Edit4);
    left->addWidget(GroupBox2, 1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 4);
    // Five columns, one for each value of the Col enum in the header.
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("产品名称"), QStringLiteral("口味"), QStringLiteral("单价"),
                                       QStringLiteral("数量"), QStringLiteral("应付货款")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The taste delegate is given a pointer to tastes_, which loadLists refills.
    DBGrid1->setItemDelegateForColumn(ColTaste, new ui::ChoiceDelegate(&tastes_, DBGrid1));
    right->addWidget(DBGrid1, 1);
    auto* figures = new QHBoxLayout;
    Button3 = ui::button(this, "Button3", QStringLiteral("删除"));
    Edit5 = ui::edit(this, "Edit5");
    Edit6 = ui::edit(this, "Edit6");
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Between 1 and 99 copies can be printed.
    SpinEdit1->setRange(1, 99);
    figures->addWidget(Button3);
    figures->addWidget(new QLabel(QStringLiteral("打折："), this));
    figures->addWidget(Edit5);
    figures->addWidget(new QLabel(QStringLiteral("抹零："), this));
    figures->addWidget(Edit6);
    figures->addWidget(new QLabel(QStringLiteral("元"), this));
    figures->addWidget(new QLabel(QStringLiteral("折后金额："), this));
    figures->addWidget(Label2);
    figures->addWidget(new QLabel(QStringLiteral("打印份数"), this));
    figures->addWidget(SpinEdit1);
    right->addLayout(figures);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = ui::button(buttons_, "BitBtn1", QStringLiteral("保存(F1)"));
    BitBtn2 = ui::button(buttons_, "BitBtn2", QStringLiteral("打印"));
    auto* quit = ui::button(buttons_, "BitBtn3", QStringLiteral("退出(ESC)"));
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addStretch(1);
    row->addWidget(quit);
    right->addWidget(buttons_);

    connect(find, &QPushButton::clicked, this, &TakeoutEntry::Button1Click);
    connect(fresh, &QPushButton::clicked, this, &TakeoutEntry::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TakeoutEntry::Button3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TakeoutEntry::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TakeoutEntry::BitBtn2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView2, &QListWidget::itemClicked, this, &TakeoutEntry::ListView2Click);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TakeoutEntry::addCurrentItem);
    // textChanged also fires when code changes the text; addCurrentItem blocks it while clearing
    // the box.
    connect(Edit4, &QLineEdit::textChanged, this, &TakeoutEntry::Edit4Change);
    // textEdited fires only on typing, not on setText; code that sets these boxes gets its
    // recompute through setLines instead.
    connect(Edit5, &QLineEdit::textEdited, this, &TakeoutEntry::recompute);
    connect(Edit6, &QLineEdit::textEdited, this, &TakeoutEntry::recompute);
    connect(model_, &QStandardItemModel::itemChanged, this, &TakeoutEntry::gridItemChanged);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu popup(this);
        // Only the entry that would change the current view is enabled.
        const bool icons = session_.sz.itemListView == ItemListView::Icons;
        QAction* asList = popup.addAction(QStringLiteral("列表显示"));
        QAction* asIcons = popup.addAction(QStringLiteral("图标显示"));
        asList->setEnabled(icons);
        asIcons->setEnabled(!icons);
        // exec returns null when the menu is dismissed, and then the view stays as it is.
        if (QAction* chosen = popup.exec(ListView1->viewport()->mapToGlobal(pos)))
            setListStyle(chosen == asIcons);
    });
    // Enter walks the customer boxes: phone, name, area, address, remark.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(Edit4),
                       static_cast<QWidget*>(ListView1)})
        w->installEventFilter(this);
    resize(1100, 680);
}

void TakeoutEntry::addButton(QPushButton* b)
{
    // Index 2 places the button after 保存 and 打印 and before the stretch, and every call inserts at
    // 2 again, so a button added later sits left of those added before it.
    static_cast<QHBoxLayout*>(buttons_->layout())->insertWidget(2, b);
}

void TakeoutEntry::loadLists()
{
    // The stored style is applied; setListStyle saves nothing when it already matches.
    setListStyle(session_.sz.itemListView == ItemListView::Icons);
    tastes_ = takeout::tastes(session_);
    ComboBox5->clear();
    for (const takeout::Courier& c : takeout::couriers(session_))
        ComboBox5->addItem(c.name);
    ListView2->clear();
    ListView2->addItems(takeout::menuCategories(session_));
    // The item list starts with the whole menu.
    listItems(takeout::menuItems(session_, QString::fromUtf16(takeout::AllCategories)));
    // clear() also empties an editable combo's text, so the typed address is kept and put back
    // after the known addresses are loaded.
    const QString address = ComboBox2->currentText();
    ComboBox2->clear();
    ComboBox2->addItems(takeout::knownAddresses(session_));
    ComboBox2->setCurrentText(address);
}

void TakeoutEntry::setListStyle(bool icons)
{
    const ItemListView view = icons ? ItemListView::Icons : ItemListView::List;
    // Only a changed style is saved, and a failed save shows its message. The view at 411 follows
    // session_.sz rather than icons, so it shows whatever the session holds after the save
    // attempt.
    if (view != session_.sz.itemListView)
        ui::guarded(this, [&] {
            SzSettings next = session_.sz;
            next.itemListView = view;
            const auto r = basedata::saveSettings(session_, next);
            if (!r)
                ui::showMessage(this, r.text());
        });
    ListView1->setViewMode(session_.sz.itemListView == ItemListView::Icons ? QListView::IconMode : QListView::ListMode);
}

void TakeoutEntry::listItems(const std::vector<takeout::MenuItem>& items)
{
    ListView1->clear();
    for (const takeout::MenuItem& i : items) {
        // The list shows the item's caption; the id goes into IdRole.
        auto* it = new QListWidgetItem(i.caption(), ListView1);
        it->setData(IdRole, i.id);
    }
}

void TakeoutEntry::ListView2Click(QListWidgetItem* item)
{
    if (item)
        ui::guarded(this, [&] { listItems(takeout::menuItems(session_, item->text())); });
}

void TakeoutEntry::Edit4Change(const QString& text)
{
    // Every change of the text, an empty text included, runs a new search.
    ui::guarded(this, [&] { listItems(takeout::searchItems(session_, text)); });
}

void TakeoutEntry::addCurrentItem()
{
    QListWidgetItem* at = ListView1->currentItem();
    // With "点菜" disabled by setOrdering, nothing can be added, neither by a double click nor by
    // Enter.
    if (!at || !GroupBox2->isEnabled())
        return;
    ui::guarded(this, [&] {
        const auto item = takeout::menuItem(session_, at->data(IdRole).toLongLong());
        // When the item can no longer be found, nothing is added and nothing is said.
        if (!item)
            return;
        // A new line has no taste, the menu price and a quantity of 1; picking the same dish again
        // adds another line rather than raising the quantity.
        lines_.push_back({item->name, QString(), item->price, Money::fromInt(1)});
        setLines(lines_);
        // The new line is the last row, so it becomes the selected one.
        DBGrid1->selectRow(int(lines_.size()) - 1);
        // The next dish is looked for in the whole menu again.
        if (!Edit4->text().isEmpty()) {
            // The blocker keeps clear() from starting a search; the whole menu is listed directly
            // instead and the focus goes back to the search box.
            const QSignalBlocker quiet(Edit4);
            Edit4->clear();
            listItems(takeout::menuItems(session_, QString::fromUtf16(takeout::AllCategories)));
            Edit4->setFocus();
        }
    });
}

void TakeoutEntry::fillRow(int row)
{
    // row must be a valid index into lines_.
    const takeout::Line& l = lines_[size_t(row)];
    const QString cells[] = {l.name, l.taste, l.price.toString(), l.quantity.toString(), l.amount().toString()};
    for (int c = 0; c < 5; ++c) {
        auto* item = new QStandardItem(cells[c]);
        // Only taste, price and quantity can be edited; the name comes from the menu and the
        // amount is worked out from the line.
        item->setEditable(c == ColTaste || c == ColPrice || c == ColQuantity);
        model_->setItem(row, c, item);
    }
}

void TakeoutEntry::setLines(std::vector<takeout::Line> lines)
{
    lines_ = std::move(lines);
    // While filling_ is set, gridItemChanged ignores the change notices these writes cause.
    filling_ = true;
    // setRowCount also drops surplus rows, for example the last one after a delete.
    model_->setRowCount(int(lines_.size()));
    for (int r = 0; r < int(lines_.size()); ++r)
        fillRow(r);
    filling_ = false;
    recompute();
}

void TakeoutEntry::gridItemChanged(QStandardItem* item)
{
    // Changes during a fill, or to a row that lines_ does not have, are ignored.
    if (filling_ || item->row() >= int(lines_.size()))
        return;
    takeout::Line& l = lines_[size_t(item->row())];
    if (item->column() == ColTaste) {
        l.taste = item->text();
        // The taste is stored as typed; it does not change the amount, so there is no refill or
        // recompute.
        return;
    }
    if (item->column() != ColPrice && item->column() != ColQuantity)
        return;
    // Text that is no number is said and the line keeps its value.
    ui::guarded(this, [&] {
        // The edit is tried on a copy. If parsing or amount() throws, l keeps its old value, and
        // the refill below puts the old text back in the cell: a quantity of 2 edited to "abc"
        // shows the error and then 2 again.
        takeout::Line changed = l;
        (item->column() == ColPrice ? changed.price : changed.quantity) = Money::parse(item->text());
        changed.amount(); // a product out of range is said here
        l = changed;
    });
    // The row is refilled after every price or quantity edit so that the cell shows the parsed
    // value and the amount column the new product.
    filling_ = true;
    fillRow(item->row());
    filling_ = false;
    recompute();
}

void TakeoutEntry::recompute()
{
    try {
        // amounts() throws MoneyError when the discount or write-off text is no number; Label2
        // then shows 0.
        Label2->setText(amounts().afterDiscount().toString());
    } catch (const MoneyError&) {
        Label2->setText(QStringLiteral("0")); // said when saving
    }
}

takeout::Amounts TakeoutEntry::amounts() const
{
    const QString rate = Edit5->text().trimmed();
    const QString writeOff = Edit6->text().trimmed();
    const takeout::Amounts a = takeout::amountsOf(lines_, rate.isEmpty() ? Money::fromInt(10) : Money::parse(rate),
                                                  writeOff.isEmpty() ? Money() : Money::parse(writeOff));
    // afterDiscount is called here so that an out-of-range result throws from amounts() itself,
    // before any caller uses it.
    a.afterDiscount(); // out of range throws here
    return a;
}

// This is the text as shown, which can be "0" after bad input rather than a fresh calculation.
QString TakeoutEntry::dueText() const { return Label2->text(); }

void TakeoutEntry::Button3Click()
{
    const int row = DBGrid1->currentIndex().row();
    // No current row gives -1, and a disabled delete button blocks this path as well.
    if (row < 0 || row >= int(lines_.size()) || !Button3->isEnabled())
        return;
    lines_.erase(lines_.begin() + row);
    setLines(lines_);
}

void TakeoutEntry::Button1Click()
{
    const QString phone = Edit1->text().trimmed();
    // An empty phone leaves the search to whoever receives customerListRequested.
    if (phone.isEmpty()) {
        emit customerListRequested();
        return;
    }
    ui::guarded(this, [&] {
        // When no customer has this phone, the panel stays as it is and nothing is said.
        if (const auto c = takeout::customerByPhone(session_, phone))
            showCustomer(*c);
    });
}

void TakeoutEntry::Button2Click()
{
    // Delivery remark, courier and payment keep their values; only the customer's own fields and
    // id are reset.
    customerId_ = 0;
    company_.clear();
    Label1->setText(QStringLiteral("空"));
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentText(QString());
    ComboBox2->setCurrentText(QString());
    ComboBox3->setCurrentText(QString());
    ComboBox4->setCurrentText(QString());
}

void TakeoutEntry::showCustomer(const takeout::Customer& c)
{
    customerId_ = c.id;
    company_ = c.company;
    // An id of 0 or less is shown as "空", the same as a new customer.
    Label1->setText(c.id > 0 ? QString::number(c.id) : QStringLiteral("空"));
    Edit1->setText(c.phone);
    Edit2->setText(c.name);
    ComboBox1->setCurrentText(c.area);
    ComboBox2->setCurrentText(c.address);
    ComboBox3->setCurrentText(c.remark);
}

// Builds the customer from the boxes as they stand, trimming every field but the remark.
takeout::Customer TakeoutEntry::customer() const
{
    takeout::Customer c;
    c.id = customerId_;
    c.phone = Edit1->text().trimmed();
    c.name = Edit2->text().trimmed();
    c.area = ComboBox1->currentText().trimmed();
    c.address = ComboBox2->currentText().trimmed();
    c.remark = ComboBox3->currentText();
    c.company = company_;
    return c;
}

void TakeoutEntry::setOrdering(bool on)
{
    Button3->setEnabled(on);
    GroupBox2->setEnabled(on);
    Panel1->setEnabled(on);
    // When ordering is off, no key or click opens a cell for editing.
    DBGrid1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void TakeoutEntry::BitBtn2Click()
{
    ui::guarded(this, [&] {
        takeout::TicketRequest t;
        t.orderNo = orderNo();
        t.lines = lines_;
        t.customer = customer();
        // The due amount is worked out again from the boxes instead of taken from Label2, so bad
        // discount text throws and the ticket is not printed.
        t.due = amounts().afterDiscount();
        t.deliveryTime = deliveryText();
        t.deliveryStaff = ComboBox5->currentText();
        t.payment = ComboBox6->currentText();
        t.deliveryRemark = ComboBox4->currentText();
        t.copies = SpinEdit1->value();
        const takeout::TicketPrinted o = takeout::printTicket(session_, t);
        // An empty message means nothing is shown.
        if (const QString m = o.message(); !m.isEmpty())
            ui::showMessage(this, m);
    });
}

void TakeoutEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 saves only while the save button is enabled, and the key is used up either way.
        if (BitBtn1->isEnabled())
            BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

bool TakeoutEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter key presses are handled here; every other event goes on as usual.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter in the search box moves to the result list and selects its first entry, so a second
    // Enter adds that dish.
    if (watched == Edit4) {
        ListView1->setFocus();
        if (ListView1->count() > 0)
            ListView1->setCurrentRow(0);
    } else if (watched == ListView1) {
        addCurrentItem();
    } else if (watched == Edit1) {
        Edit2->setFocus();
    } else if (watched == Edit2) {
        ComboBox1->setFocus();
    } else if (watched == ComboBox1) {
        ComboBox2->setFocus();
    } else if (watched == ComboBox2) {
        ComboBox3->setFocus();
    }
    // Returning true swallows the Enter so the dialog does not handle it as well.
    return true;
}

} // namespace fd
