/*
 * Guest checkout dialog. Each showing runs FormShow: it resets the choices, reads the table,
 * brings room charges up to now, loads the bill group and technicians, fills the grid and runs
 * recompute. Edits to the write-off, invoice and payment boxes are checked as typed. rate_,
 * writeOff_, invoice_ and payment_ keep the last accepted text so a refused entry can be put back.
 * filling_ silences reactions while boxes are filled by code. Settling goes through postCheckout,
 * or through the combined-payment window, which gets a request() snapshot. checkoutFromBoard
 * decides beforehand whether a board table may be opened here at all.
 */
#include "tjiezhang.h"
#include "biz/session.h"
#include "biz/checkout/member.h"
#include "biz/console/board.h"
#include "biz/console/tablestate.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/staff.h"
#include "biz/dinein/timecharge.h"
#include "common/money.h"
#include "common/paths.h"
#include "common/dberror.h"
#include "common/buglog.h"
#include "forms/checkout/tlianhe_jiezhang.h"
#include "forms/common/tguadan_mima.h"
#include "forms/checkout/settling.h"
#include "forms/common/ui.h"
#include "forms/common/waiver.h"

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
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

using checkout::PaymentMode;

namespace {

// Auto-default is off so Enter inside the QDialog presses none of these buttons. Enter in the
// payment box is wired to settling explicitly instead.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The object name matters: hint labels are named from it, and Button4 is later found by name.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A number still being typed: nothing to convert yet.
bool unfinished(const QString& text)
{
    // Example: "-" or "+." returns true, so the edit handlers wait rather than refuse a sign or
    // point typed first; "-1" returns false and is parsed.
    const QString t = text.trimmed();
    return t == u"-" || t == u"+" || t == u"." || t == u"-." || t == u"+.";
}

// An empty box counts as 0.
Money boxMoney(const QLineEdit* box)
{
    // Only empty or blank text gives zero. Any other text goes to Money::parse, which may throw
    // MoneyError; request() and the handlers rely on that and catch it.
    return box->text().trimmed().isEmpty() ? Money() : Money::parse(box->text());
}

// The stored table state that checkoutFromBoard requires before a table can be settled.
const QString Occupied = QStringLiteral("占用");

// The technician column offers the staff list.
class TechnicianDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the dialog's technicians_, so a list reloaded by FormShow reaches the
    // next editor without replacing the delegate.
    TechnicianDelegate(const QStringList* names, QObject* parent) : QStyledItemDelegate(parent), names_(names) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // Filled anew on every edit from the current staff list.
        combo->addItems(*names_);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Selects the matching staff name; a name not in the list leaves the combo on its first
        // entry.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing the cell fires itemChanged, and gridItemChanged then copies the name into
        // group_.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const QStringList* names_;
};

// The order must match both the header labels and the cell order built in loadGrid.
enum GridColumn { ColItem, ColPrice, ColQuantity, ColAmount, ColDiscountable, ColTechnician, ColCommission, ColReturned };

} // namespace

Tjiezhang::Tjiezhang(Session& session, Tguadan_mima* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tjiezhang"));
    setWindowTitle(QStringLiteral("宾客结帐"));
    auto* layout = new QHBoxLayout(this);

    // Left: the rows of the bill.
    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("结帐餐台："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    head->addWidget(Label1);
    head->addWidget(Label2);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("进店时间："), this));
    head->addWidget(Label4);
    head->addStretch(1);
    left->addLayout(head);
    auto* rowsBox = new QGroupBox(QStringLiteral("消费项目"), this);
    rowsBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* rowsLayout = new QVBoxLayout(rowsBox);
    DBGrid1 = new QTableView(rowsBox);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Eight columns, one per GridColumn value.
    gridModel_ = new QStandardItemModel(0, 8, this);
    gridModel_->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("单价"), QStringLiteral("消费数量"),
                                           QStringLiteral("金额"), QStringLiteral("参与打折"), QStringLiteral("技师"),
                                           QStringLiteral("提成"), QStringLiteral("退菜")});
    DBGrid1->setModel(gridModel_);
    // Parented to the grid, so the delegate lives as long as the view.
    DBGrid1->setItemDelegateForColumn(ColTechnician, new TechnicianDelegate(&technicians_, DBGrid1));
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui::fitGrid(DBGrid1, ColItem);
    rowsLayout->addWidget(DBGrid1, 1);
    auto* footer = new QHBoxLayout;
    Label8 = new QLabel(rowsBox);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label9 = new QLabel(rowsBox);
    Label9->setObjectName(QStringLiteral("Label9"));
    footer->addWidget(new QLabel(QStringLiteral("合计"), rowsBox));
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("消费数量："), rowsBox));
    footer->addWidget(Label8);
    footer->addSpacing(20);
    footer->addWidget(new QLabel(QStringLiteral("金额："), rowsBox));
    footer->addWidget(Label9);
    rowsLayout->addLayout(footer);
    left->addWidget(rowsBox, 1);
    // itemChanged also fires when code sets cells, hence the filling_ guard in gridItemChanged.
    connect(gridModel_, &QStandardItemModel::itemChanged, this, &Tjiezhang::gridItemChanged);

    // Member card.
    GroupBox1 = new QGroupBox(QStringLiteral("会员消费信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* member = new QGridLayout(GroupBox1);
    Edit11 = edit(GroupBox1, "Edit11");
    Edit12 = edit(GroupBox1, "Edit12", true);
    Edit13 = edit(GroupBox1, "Edit13", true);
    Edit14 = edit(GroupBox1, "Edit14", true);
    Edit15 = edit(GroupBox1, "Edit15", true);
    Edit16 = edit(GroupBox1, "Edit16");
    // Digits only, and the empty string also passes. One validator is shared by the card number
    // and the unit box.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    Edit11->setValidator(digits);
    Edit16->setValidator(digits);
    const std::pair<const char*, QLineEdit*> memberFields[] = {
        {"会员编号", Edit11}, {"会员姓名", Edit12}, {"会员级别", Edit13},
        {"打折比率", Edit14}, {"卡余额", Edit15},   {"会员单位", Edit16}};
    int at = 0;
    for (const auto& [caption, box] : memberFields) {
        // Two fields per row: at=0 goes to row 0, columns 0 and 1; at=3 goes to row 1, columns 2
        // and 3. The six fields fill rows 0–2, leaving row 3 for the hint.
        member->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox1), at / 2, (at % 2) * 2);
        member->addWidget(box, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    auto* hint = new QLabel(QStringLiteral("会员信息确定后，信息会被缩定，如果要改变，请取消会员消费后重新选择"), GroupBox1);
    hint->setWordWrap(true);
    member->addWidget(hint, 3, 0, 1, 4);
    left->addWidget(GroupBox1);
    layout->addLayout(left, 3);

    // Right: the amounts, the choices and the commands.
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    Edit1 = edit(this, "Edit1", true);
    Edit2 = edit(this, "Edit2", true);
    Edit3 = edit(this, "Edit3");
    Edit4 = edit(this, "Edit4", true);
    Edit5 = edit(this, "Edit5", true);
    Edit6 = edit(this, "Edit6", true);
    Edit7 = edit(this, "Edit7");
    Edit8 = edit(this, "Edit8", true);
    Edit9 = edit(this, "Edit9");
    Edit10 = edit(this, "Edit10");
    // A keystroke a money box refuses is said beside it, not in a box per keystroke.
    auto withHint = [this](QLineEdit* box) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(box, 1);
        auto* hint = new QLabel(row);
        hint->setObjectName(box->objectName() + QStringLiteral("Hint"));
        hint->setStyleSheet(QStringLiteral("color: #c00000;"));
        line->addWidget(hint);
        // sayBeside finds the label through this map. Only Edit3, Edit7 and Edit9 are wrapped, so
        // other boxes have no hint.
        hints_.insert(box, hint);
        return row;
    };
    Label5 = new QLabel(QStringLiteral("押    金"), this);
    // Starts on the cash caption; cardLookup and CheckBox1Click change it through
    // setPaymentCaption.
    Label7 = new QLabel(QString::fromUtf16(CashCaption), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    form->addRow(QStringLiteral("消费金额"), Edit1);
    form->addRow(QStringLiteral("会员优惠"), Edit2);
    form->addRow(QStringLiteral("抹零"), withHint(Edit3));
    form->addRow(QStringLiteral("应收金额"), Edit4);
    form->addRow(Label5, Edit5);
    form->addRow(QStringLiteral("实收金额"), Edit6);
    form->addRow(Label7, withHint(Edit7));
    form->addRow(QStringLiteral("找    零"), Edit8);
    form->addRow(QStringLiteral("发票金额"), withHint(Edit9));
    form->addRow(QStringLiteral("非会员姓名"), Edit10);
    right->addLayout(form);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* discount = new QHBoxLayout(Panel1);
    discount->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Items run "10" down to "1", so index 0 is "10". That matches the default rate_ that FormShow
    // and CheckBox1Click restore together with index 0.
    for (int r = 10; r >= 1; --r)
        ComboBox1->addItem(QString::number(r));
    auto* apply = button(Panel1, "Button3", QStringLiteral("确定"));
    discount->addWidget(new QLabel(QStringLiteral("整体打折"), Panel1));
    discount->addWidget(ComboBox1, 1);
    discount->addWidget(apply);
    right->addWidget(Panel1);

    auto* boxes = new QGridLayout;
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("会员消费F3"));
    CheckBox2 = checkBox(this, "CheckBox2", QStringLiteral("挂单F4"));
    CheckBox3 = checkBox(this, "CheckBox3", QStringLiteral("免单"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("打印"));
    // Only a starting value: FormShow sets the box again from the venue settings on every showing.
    CheckBox4->setChecked(true);
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(CheckBox2, 0, 1);
    boxes->addWidget(CheckBox3, 1, 0);
    boxes->addWidget(CheckBox4, 1, 1);
    right->addLayout(boxes);

    auto* settle = button(this, "Button1", QStringLiteral("立即结帐F5"));
    auto* print = button(this, "Button2", QStringLiteral("打印"));
    auto* joint = button(this, "Button4", QStringLiteral("联合结帐"));
    right->addWidget(settle);
    right->addWidget(print);
    right->addWidget(joint);
    right->addStretch(1);
    layout->addLayout(right, 2);

    connect(settle, &QPushButton::clicked, this, &Tjiezhang::Button1Click);
    connect(print, &QPushButton::clicked, this, &Tjiezhang::Button2Click);
    connect(apply, &QPushButton::clicked, this, &Tjiezhang::Button3Click);
    connect(joint, &QPushButton::clicked, this, &Tjiezhang::Button4Click);
    // Handlers hang on clicked, which setChecked does not emit. Ticks set by code, such as
    // CheckBox4 in CheckBox2Click, therefore never re-enter these slots.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tjiezhang::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &Tjiezhang::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &Tjiezhang::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &Tjiezhang::CheckBox4Click);
    ui::showReadOnly(this);
    // textEdited fires only on typing, not on setText, so recompute writing these boxes does not
    // loop back. Edit3 and Edit9 share one handler, told apart by sender().
    connect(Edit3, &QLineEdit::textEdited, this, &Tjiezhang::Edit3Change);
    connect(Edit9, &QLineEdit::textEdited, this, &Tjiezhang::Edit3Change);
    connect(Edit7, &QLineEdit::textEdited, this, &Tjiezhang::Edit7Change);
    // Enter in the payment box settles, just as F5 does.
    connect(Edit7, &QLineEdit::returnPressed, this, &Tjiezhang::Button1Click);
    connect(Edit11, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Looks up as soon as more than three digits are typed. filling_ keeps the clear() calls
        // in FormShow and CheckBox1Click from starting a lookup.
        if (!filling_ && text.size() > 3)
            cardLookup();
    });
    // Leaving either box looks up again; cardLookup itself refuses repeats once a card is found.
    connect(Edit11, &QLineEdit::editingFinished, this, &Tjiezhang::cardLookup);
    connect(Edit16, &QLineEdit::editingFinished, this, &Tjiezhang::cardLookup);
    resize(900, 560);
}

void Tjiezhang::setPaymentCaption(const QString& caption)
{
    Label7->setText(caption);
}

QDateTime Tjiezhang::now() const
{
    return session_.now();
}

void Tjiezhang::showEvent(QShowEvent* event)
{
    // FormShow runs before the base showEvent, so every showing, not only the first, starts from
    // reset values.
    FormShow();
    QDialog::showEvent(event);
}

void Tjiezhang::keyPressEvent(QKeyEvent* event)
{
    // F5 is taken before QDialog sees the key.
    if (event->key() == Qt::Key_F5) {
        Button1Click();
        return;
    }
    // The member and credit choices from the keyboard, as a click on their box.
    for (auto [key, box] : {std::pair{Qt::Key_F3, CheckBox1}, std::pair{Qt::Key_F4, CheckBox2}})
        if (event->key() == key) {
            // A disabled box swallows its key without acting; click() goes through the same slot a
            // mouse click would.
            if (box->isEnabled())
                box->click();
            return;
        }
    // Other keys, such as Escape, keep QDialog's handling.
    QDialog::keyPressEvent(event);
}

void Tjiezhang::FormShow()
{
    const Session& r = session_;
    // Bath venues show the deposit row and call the table a 手牌.
    const bool bath = r.sz.venueType == VenueType::Bath;
    // The whole-bill discount panel shows only when the session grants that right.
    Panel1->setVisible(r.hasRight(2, 11));
    Label5->setVisible(bath);
    Edit5->setVisible(bath);
    Label1->setText(bath ? QStringLiteral("结账手牌") : QStringLiteral("结帐餐台："));
    Label2->setText(tableNo);

    // Guards Edit11's textChanged handler while the member boxes are cleared below.
    filling_ = true;
    // Choices from the previous showing are dropped: cash mode, rate "10", zero write-off and
    // invoice, no administrator password.
    mode_ = PaymentMode::Cash;
    rate_ = QStringLiteral("10");
    writeOff_ = QStringLiteral("0");
    invoice_ = QStringLiteral("0");
    administratorPassword_.clear();
    ComboBox1->setCurrentIndex(0);
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
        c->setChecked(false);
    GroupBox1->setVisible(false);
    for (QLineEdit* e : {Edit11, Edit12, Edit13, Edit14, Edit16, Edit10})
        e->clear();
    Edit11->setReadOnly(false);
    Edit15->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit9->setText(QStringLiteral("0"));
    Edit3->setReadOnly(false);
    // Run after the boxes are unticked, so the payment box is editable and 联合结帐 is enabled again.
    setPaymentEditable();
    filling_ = false;

    // Cleared before the reads, so a DbError shows an empty bill rather than the previous table's.
    group_ = checkout::BillGroup();
    arrival_ = QDateTime();
    try {
        mainTag.clear();
        // When no table is found, mainTag stays empty and the arrival invalid, so no room charges
        // are recomputed.
        if (const auto t = board::readTable(session_.venue(), tableNo)) {
            mainTag = t->mainTag;
            arrival_ = t->arrival;
        }
        Label4->setText(arrival_.isValid() ? arrival_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
        // The room charges are brought up to now before anything is summed; they
        // stay written even when the window closes without settling.
        if (!mainTag.isEmpty())
            dinein::recomputeGroupRoomCharges(session_.venue(), mainTag, now());
        group_ = checkout::loadBillGroup(session_.venue(), mainTag);
        technicians_ = dinein::technicianNames(session_.venue());
    } catch (const DbError& e) {
        // After the message the window still fills from whatever was loaded before the error.
        ui::showDbError(this, e);
    }
    Edit5->setText(group_.deposit.toString());
    loadGrid();
    // Fills every amount box from the loaded group, the reset rate and the zero write-off.
    recompute();
    Edit7->setFocus();
    // Printing is ticked unless the venue prints nothing after opening or prints the bill after
    // ordering. Example: printAfterOpening None unticks it whatever the second flag says.
    CheckBox4->setChecked(!(r.sz.printAfterOpening == PrintOutput::None || r.sz.printBillAfterOrdering));
}

void Tjiezhang::loadGrid()
{
    // Stops gridItemChanged from copying cells back into group_ while the rows are rebuilt.
    filling_ = true;
    gridModel_->removeRows(0, gridModel_->rowCount());
    Money quantity;
    Money amount;
    for (const checkout::BillRow& row : group_.rows) {
        QList<QStandardItem*> cells;
        // Cells are built in GridColumn order, and each is read-only except the technician cell
        // opened below.
        for (const QString& text : {dinein::shownItem(row.item, row.gift), row.price.toString(), row.quantity.toString(), row.amount.toString(),
                                    row.discountable, row.technician, row.commission.toString(), row.returned}) {
            auto* cell = new QStandardItem(text);
            cell->setEditable(false);
            cells << cell;
        }
        cells[ColTechnician]->setEditable(true);
        gridModel_->appendRow(cells);
        // Label8 and Label9 total the quantities and amounts of the rows shown.
        quantity += row.quantity;
        amount += row.amount;
    }
    Label8->setText(quantity.toString());
    Label9->setText(amount.toString());
    // Column hidden per venue setting; the technician values stay in group_ either way.
    DBGrid1->setColumnHidden(ColTechnician, session_.sz.showTechnician == TechnicianColumn::Hidden);
    filling_ = false;
}

void Tjiezhang::gridItemChanged(QStandardItem* item)
{
    // The technician is kept with the row and written when the bill is settled.
    if (filling_ || item->column() != ColTechnician || item->row() >= int(group_.rows.size()))
        return;
    // Grid rows are appended in group_.rows order and never sorted, so the row index addresses the
    // same bill row.
    group_.rows[size_t(item->row())].technician = item->text();
}

bool Tjiezhang::recompute()
{
    // Fed from rate_ and writeOff_, the last accepted text, not from the boxes themselves, so a
    // refused entry never reaches the figures.
    checkout::DueInput in;
    in.discountable = group_.discountable;
    in.fixed = group_.fixed;
    in.rate = rate_;
    in.writeOff = writeOff_;
    in.roundingMode = session_.sz.roundingMode;
    in.deposit = group_.deposit;
    // With 挂单 or 免单 ticked, nothing is paid now.
    in.waived = CheckBox2->isChecked() || CheckBox3->isChecked();
    checkout::Due d;
    try {
        if (mode_ == PaymentMode::StoredValue)
            in.cardBalance = boxMoney(Edit15);
        d = checkout::amountDue(in);
    } catch (const MoneyError& e) {
        // On failure no box is rewritten, so the previous figures stay on screen.
        ui::showMessage(this, e.text);
        return false;
    }
    Edit1->setText(d.consumption.toString());
    Edit2->setText(d.discount.toString());
    Edit4->setText(d.amountDue.toString());
    Edit6->setText(d.netDue.toString());
    Edit7->setText(d.payment.toString());
    Edit8->setText(d.change.toString());
    // The payment just shown becomes the last accepted one, which Edit7Change restores after a
    // refused keystroke.
    payment_ = Edit7->text();
    return true;
}

void Tjiezhang::setPaymentEditable()
{
    // The payment cannot be typed when the card pays or when the bill is on credit or free.
    Edit7->setReadOnly(mode_ == PaymentMode::StoredValue || CheckBox2->isChecked() || CheckBox3->isChecked());
    // A bill on credit or free is never paid over several means: it would be
    // written as settled and leave the credit list.
    if (auto* joint = findChild<QPushButton*>(QStringLiteral("Button4")))
        joint->setEnabled(!CheckBox2->isChecked() && !CheckBox3->isChecked());
}

void Tjiezhang::Edit3Change()
{
    const bool invoice = sender() == Edit9;
    QLineEdit* box = invoice ? Edit9 : Edit3;
    // A reference, so the updates below land in invoice_ for Edit9 and in writeOff_ for Edit3.
    QString& last = invoice ? invoice_ : writeOff_;
    const QString text = box->text();
    if (unfinished(text))
        return;
    // Refused: the box goes back to what it held and nothing else changes.
    try {
        // An empty box is accepted and counts as zero.
        if (!text.trimmed().isEmpty())
            Money::parse(text);
    } catch (const MoneyError& e) {
        sayBeside(box, e.text);
        box->setText(last);
        return;
    }
    sayBeside(box, QString());
    // Example: typing "5" into 抹零 sets writeOff_ to "5" and recomputes. If recompute refuses,
    // writeOff_ and the box both return to the earlier "0".
    const QString previous = last;
    last = text;
    if (!recompute()) {
        last = previous;
        box->setText(previous);
    }
}

// The amount due comes from Edit4 as shown; the stored-value mode pays by card, every other mode
// in cash.
Money Tjiezhang::changeFor(Money payment, bool waived) const
{
    checkout::PaymentInput in;
    in.amountDue = boxMoney(Edit4);
    in.deposit = group_.deposit;
    in.means = mode_ == PaymentMode::StoredValue ? checkout::Means::Card : checkout::Means::Cash;
    in.handed = payment;
    // With waived false the credit and free ticks are ignored, which CheckBox2Click uses to ask
    // what a card payment alone would leave.
    in.credit = waived && CheckBox2->isChecked();
    in.freeBill = waived && CheckBox3->isChecked();
    return checkout::paymentFigures(in).change;
}

void Tjiezhang::sayBeside(QLineEdit* box, const QString& text)
{
    // Empty text clears the hint; a box without a registered hint is ignored.
    if (QLabel* hint = hints_.value(box))
        hint->setText(text);
}

void Tjiezhang::Edit7Change()
{
    const QString text = Edit7->text();
    // Nothing to do while the payment box is blank or half-typed, or before any amount due is
    // shown.
    if (text.trimmed().isEmpty() || unfinished(text) || Edit4->text().isEmpty())
        return;
    Money paid;
    try {
        paid = checkout::paymentAmount(text);
    } catch (const MoneyError& e) {
        sayBeside(Edit7, e.text);
        // The refused text is replaced by the last accepted payment, not cleared.
        Edit7->setText(payment_);
        return;
    }
    sayBeside(Edit7, QString());
    payment_ = text;
    // Only the change is refreshed; the amount boxes keep their values.
    Edit8->setText(changeFor(paid).toString());
}

void Tjiezhang::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        // Ticking opens a blank member group with the card number editable; the rate and mode stay
        // until a card is found.
        GroupBox1->setVisible(true);
        filling_ = true;
        for (QLineEdit* e : {Edit11, Edit12, Edit13, Edit14, Edit16})
            e->clear();
        Edit15->setText(QStringLiteral("0"));
        Edit11->setReadOnly(false);
        filling_ = false;
        Edit11->setFocus();
        try {
            // The change is refigured against the payment in the box, with the current ticks.
            Edit8->setText(changeFor(boxMoney(Edit7)).toString());
        } catch (const MoneyError& e) {
            ui::showMessage(this, e.text);
        }
        return;
    }
    GroupBox1->setVisible(false);
    // Unticking drops the card's rate and balance, puts the discount back to "10", and returns to
    // cash mode.
    rate_ = QStringLiteral("10");
    ComboBox1->setCurrentIndex(0);
    Edit14->setText(rate_);
    Edit15->setText(QStringLiteral("0"));
    // While 挂单 or 免单 holds the write-off read-only at zero, it is left alone.
    if (!Edit3->isReadOnly()) {
        writeOff_ = QStringLiteral("0");
        Edit3->setText(writeOff_);
    }
    mode_ = PaymentMode::Cash;
    setPaymentCaption(QString::fromUtf16(CashCaption));
    setPaymentEditable();
    recompute();
}

void Tjiezhang::cardLookup()
{
    // A card that was found stays until "会员消费" is unticked. An error box
    // takes the focus away from the box, which must not look up again.
    if (!CheckBox1->isChecked() || Edit11->isReadOnly() || lookingUp_)
        return;
    // lookingUp_ is set now and restored on every return below, including the error returns.
    const QScopedValueRollback<bool> guard(lookingUp_, true);
    // Any write-off is dropped before a card's rate can change the figures.
    if (!Edit3->isReadOnly()) {
        writeOff_ = QStringLiteral("0");
        Edit3->setText(writeOff_);
    }
    checkout::CardLookup card;
    try {
        card = checkout::lookUpCard(session_.venue(), Edit11->text());
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    }
    filling_ = true;
    Edit12->setText(card.name);
    Edit13->setText(card.level);
    Edit14->setText(card.rate);
    Edit15->setText(card.balance.toString());
    filling_ = false;
    // The mode comes from the lookup even when no card was found.
    mode_ = card.mode;
    // A found card locks its number; a miss leaves it editable for another try.
    Edit11->setReadOnly(card.found);
    // Example: a found card with rate "8" makes rate_ "8"; a miss puts rate_ back to "10".
    rate_ = card.found ? card.rate : QStringLiteral("10");
    setPaymentCaption(QString::fromUtf16(card.found ? CardCaption : CustomerCaption));
    setPaymentEditable();
    recompute();
}

void Tjiezhang::Button3Click()
{
    // Shown on every apply, before the rate changes.
    ui::showMessage(this, QStringLiteral("只有项目类型设置为参与打折的才可以打折"));
    const QString previous = rate_;
    rate_ = ComboBox1->currentText();
    // A rate the figures refuse is dropped; Edit14 changes only on success.
    if (!recompute()) {
        rate_ = previous;
        return;
    }
    Edit14->setText(rate_);
}

void Tjiezhang::waive()
{
    writeOff_ = QStringLiteral("0");
    Edit3->setText(writeOff_);
    // The write-off is zeroed and locked while the bill is on credit or free.
    Edit3->setReadOnly(true);
    setPaymentEditable();
    recompute(); // the amount due without the write-off; nothing paid now
}

void Tjiezhang::unwaive()
{
    // The write-off becomes editable again but stays at the zero set by waive.
    Edit3->setReadOnly(false);
    setPaymentEditable();
    recompute();
}

void Tjiezhang::followWaiver(Waiver w)
{
    // Any other outcome from tickWaiver leaves the window as it is.
    if (w == Waiver::Unticked)
        unwaive();
    else if (w == Waiver::Ticked)
        waive();
}

void Tjiezhang::CheckBox2Click()
{
    // A member's card that can still pay leaves nothing on credit.
    const auto cardCannotPay = [this] {
        try {
            const Money balance = boxMoney(Edit15);
            // Refused only when both the card balance and the deposit are non-zero. The first
            // message is for a balance that falls short (negative change), the second for one that
            // covers the amount due.
            if (!balance.isZero() && !group_.deposit.isZero()) {
                ui::showMessage(this, changeFor(balance, false) < Money()
                                          ? QStringLiteral("会员卡余额还有，不能挂单，您可以进行会员充值！！")
                                          : QStringLiteral("会员卡余额完全可以支付，不能挂单！！"));
                return false;
            }
        } catch (const MoneyError& e) {
            ui::showMessage(this, e.text);
            return false;
        }
        return true;
    };
    // CheckBox3 is passed as the other box, so both ticks are handled together; cardCannotPay runs
    // as the extra check for 挂单.
    const Waiver w = tickWaiver(this, session_, prompt_, CheckBox2, CheckBox3, 8, administratorPassword_, cardCannotPay);
    if (w == Waiver::Ticked)
        CheckBox4->setChecked(true); // a bill on credit is always printed
    followWaiver(w);
}

void Tjiezhang::CheckBox3Click()
{
    // Same path as 挂单, with the boxes swapped and no card check.
    followWaiver(tickWaiver(this, session_, prompt_, CheckBox3, CheckBox2, 9, administratorPassword_));
}

void Tjiezhang::CheckBox4Click()
{
    // A bill on credit is always printed.
    if (CheckBox2->isChecked() && !CheckBox4->isChecked())
        CheckBox4->setChecked(true);
}

checkout::CheckoutRequest Tjiezhang::request() const
{
    // Every amount is read from the boxes as displayed, so posting and printing use exactly what
    // the guest sees; any unparseable box throws MoneyError.
    checkout::CheckoutRequest r;
    r.tableNo = tableNo;
    r.mainTag = mainTag;
    r.arrival = arrival_;
    r.group = group_;
    r.consumption = boxMoney(Edit1);
    r.discount = boxMoney(Edit2);
    // The rate comes from rate_, not from the 打折比率 box.
    r.rate = checkout::discountRate(rate_);
    r.writeOff = boxMoney(Edit3);
    r.amountDue = boxMoney(Edit4);
    // The deposit comes from the loaded group, not from the Edit5 text.
    r.deposit = group_.deposit;
    r.netDue = boxMoney(Edit6);
    r.payment = boxMoney(Edit7);
    r.change = boxMoney(Edit8);
    r.invoice = boxMoney(Edit9);
    r.paymentMode = mode_;
    r.member = CheckBox1->isChecked();
    r.cardNo = Edit11->text();
    r.memberName = Edit12->text();
    r.memberLevel = Edit13->text();
    r.memberUnit = Edit16->text();
    r.cardBalance = boxMoney(Edit15);
    r.nonMemberName = Edit10->text();
    r.credit = CheckBox2->isChecked();
    r.freeBill = CheckBox3->isChecked();
    r.print = CheckBox4->isChecked();
    r.administratorPassword = administratorPassword_;
    r.now = now();
    return r;
}

void Tjiezhang::keepPostingError(const QString& text)
{
    // Sent to whoever listens; with no connection, the line is appended to bug.txt in the session
    // folder.
    if (isSignalConnected(QMetaMethod::fromSignal(&Tjiezhang::postingFailed)))
        emit postingFailed(text);
    else
        appendBugLog(session_.folder.file(QStringLiteral("bug.txt")), session_.now(), text);
}

void Tjiezhang::Button1Click()
{
    checkout::CheckoutRequest r;
    try {
        // A bad number stops here with a message, before anything is posted.
        r = request();
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    }
    // r is captured by reference, so the creditConfirmed flag set below is in the request that is
    // posted again.
    const auto post = [this, &r] {
        Result<checkout::Posted> result = checkout::postCheckout(session_, r);
        // "确实要挂帐吗？": yes asks the step again; no stops silently.
        if (!result && result.code() == Refusal::Code::NeedsConfirmation) {
            if (!ui::confirmAction(this, result.text(), true))
                return Result<checkout::Posted>(refuse(Refusal::Code::NeedsConfirmation, QString()));
            r.creditConfirmed = true;
            result = checkout::postCheckout(session_, r);
        }
        return result;
    };
    // Committed (and printed) before anything is said; a posting rolled back
    // leaves the window open with its values.
    if (settleAndSay(
            this, post, [this] { emit currentSlotWanted(); },
            [this](const QString& error) { keepPostingError(checkout::failureLine(error)); },
            FailureText::WithCause))
        accept();
}

void Tjiezhang::Button2Click()
{
    print::Outcome printed;
    try {
        // Prints a receipt from the current values without posting anything.
        printed = checkout::printCheckoutReceipt(session_, request());
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // The printing outcome is shown only when it has something to say.
    if (const QString printing = printed.message(); !printing.isEmpty())
        ui::showMessage(this, printing);
}

void Tjiezhang::Button4Click()
{
    // Refused unless the session grants the combined-payment right.
    if (!session_.hasRight(2, 3)) {
        ui::showMessage(this, QStringLiteral("该操作员没有该权限"));
        return;
    }
    checkout::CheckoutRequest values;
    try {
        values = request(); // the combined-payment window gets numbers only
    } catch (const MoneyError& e) {
        ui::showMessage(this, e.text);
        return;
    }
    // Modal and local to this call; its two signals are forwarded to this window's
    // currentSlotWanted and keepPostingError.
    Tlianhe_jiezhang joint(session_, values, this);
    connect(&joint, &Tlianhe_jiezhang::settled, this, &Tjiezhang::currentSlotWanted);
    connect(&joint, &Tlianhe_jiezhang::postingFailed, this, &Tjiezhang::keepPostingError);
    // Settled there: this window closes with it.
    if (joint.exec() == QDialog::Accepted)
        accept();
}

// --- opening ------------------------------------------------------------------

bool checkoutFromBoard(QWidget* parent, Session& session, const QString& tableNo, const QString& shownState,
                       bool reservationView, const std::function<void()>& refreshBoard)
{
    // Nothing selected on the board: refused at once.
    if (tableNo.isEmpty()) {
        ui::showMessage(parent, QStringLiteral("请选择餐台号！！"));
        return false;
    }
    bool found = false;
    QString stored;
    try {
        if (const auto t = board::readTable(session.venue(), tableNo)) {
            found = true;
            stored = t->state;
        }
    } catch (const DbError& e) {
        ui::showDbError(parent, e);
        return false;
    }
    // The stale-state check is skipped for the reservation view and for tables the board shows as
    // 预定. A refresh is only a notice: the decision below still follows the stored state.
    if (found && !reservationView && shownState != u"预定" && shownState != stored) {
        ui::showMessage(parent, QStringLiteral("当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"));
        if (refreshBoard)
            refreshBoard();
    }
    // A table not found leaves stored empty, which is never Occupied, so it is refused with the
    // state the board showed.
    if (stored != Occupied) {
        // The stored state: the board's may be the stale one just reported.
        ui::showMessage(parent, board::notSettleable(found ? stored : shownState));
        return false;
    }
    return true;
}

} // namespace fd
