/*
 * Edits an existing bill. prepare() loads it through dinein::openBillEdit into bill_ and the
 * boxes, and loadGrid() lists its working lines by id and refreshes totals_. Adding a line,
 * changing a quantity or deleting a line each calls the dinein layer and is then followed by
 * loadGrid() and recompute(). The whole-bill discount and the credit and free-bill ticks change
 * only the boxes on screen. Button4Click gathers everything into a BillEditRequest for
 * commitBillEdit, and Button6Click prints from the same boxes.
 */
#include "tfxiugai_zhangdan.h"
#include "biz/dinein/ordering.h"
#include "biz/session.h"
#include "forms/common/tguadan_mima.h"
#include "forms/common/ui.h"
#include "forms/common/waiver.h"
#include "forms/dinein/tfxiugai_shuliang.h"
#include "forms/dinein/tfzengjia_zhangdan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {

// Each row's first cell stores the line id under this role, and currentLine reads it back.
constexpr int LineIdRole = Qt::UserRole;

// A payment or amount box: empty counts as 0; text that is no number throws.
Money boxMoney(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? Money() : Money::parse(text);
}

// Captioned boxes laid out `perRow` to a row, each caption left of its box.
void captionedRows(QGridLayout* grid, QWidget* parent, int perRow,
                   std::initializer_list<std::pair<const char16_t*, QLineEdit*>> boxes)
{
    int i = 0;
    for (const auto& [caption, box] : boxes) {
        // Each box takes two grid columns, caption then box. For example, with perRow 4 the sixth
        // box (i = 5) goes to row 1, with its caption in column 2 and the box in column 3.
        grid->addWidget(new QLabel(QString::fromUtf16(caption), parent), i / perRow, (i % perRow) * 2);
        grid->addWidget(box, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
}

} // namespace

// The add-line and quantity dialogs are created once as children and reused by Button1Click and
// Button2Click.
TFxiugai_zhangdan::TFxiugai_zhangdan(Session& session, Tguadan_mima* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt), zengjia_(new TFzengjia_zhangdan(session, this)),
      shuliang_(new TFxiugai_shuliang(this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFxiugai_zhangdan"));
    setWindowTitle(QStringLiteral("修改账单"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    top->addWidget(new QLabel(QStringLiteral("结帐餐台："), this));
    top->addWidget(Label2);
    top->addWidget(new QLabel(QStringLiteral("进店时间："), this));
    top->addWidget(Label4);
    top->addStretch();
    layout->addLayout(top);

    auto* lines = new QGroupBox(QStringLiteral("已选菜单"), this);
    lines->setObjectName(QStringLiteral("GroupBox1"));
    auto* linesLayout = new QVBoxLayout(lines);
    DBGrid1 = new QTableWidget(0, 8, lines);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("单价"), QStringLiteral("消费数量"),
                                        QStringLiteral("金额"), QStringLiteral("参与打折"), QStringLiteral("技师"),
                                        QStringLiteral("提成"), QStringLiteral("退菜")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    linesLayout->addWidget(DBGrid1);
    auto* lineButtons = new QHBoxLayout;
    auto* add = ui::button(lines, "Button1", QStringLiteral("增加"));
    auto* edit = ui::button(lines, "Button2", QStringLiteral("修改"));
    auto* remove = ui::button(lines, "Button3", QStringLiteral("删除"));
    lineButtons->addWidget(add);
    lineButtons->addWidget(edit);
    lineButtons->addWidget(remove);
    lineButtons->addStretch();
    linesLayout->addLayout(lineButtons);
    layout->addWidget(lines, 1);

    auto* figures = new QGridLayout;
    // Read-only boxes hold figures derived elsewhere; only write-off, invoice and the five payment
    // boxes can be typed in.
    auto box = [this](const char* name, bool readOnly) {
        QLineEdit* e = ui::edit(this, name);
        e->setReadOnly(readOnly);
        return e;
    };
    Edit1 = box("Edit1", true);
    Edit2 = box("Edit2", true);
    Edit3 = box("Edit3", false);
    Edit4 = box("Edit4", true);
    Edit5 = box("Edit5", true);
    Edit6 = box("Edit6", false);
    Edit7 = box("Edit7", true);
    Edit14 = box("Edit14", true);
    captionedRows(figures, this, 4,
                  {{u"消费金额", Edit1}, {u"会员优惠", Edit2}, {u"应收金额", Edit4}, {u"抹    零", Edit3},
                   {u"实收金额", Edit5}, {u"发票金额", Edit6}, {u"押    金", Edit7}, {u"结账类型", Edit14}});
    layout->addLayout(figures);

    // The member fields stay hidden: the card loaded from the bill is written
    // back as it was.
    GroupBox2 = new QGroupBox(QStringLiteral("会员消费信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* member = new QFormLayout(GroupBox2);
    Edit13 = box("Edit13", true);
    member->addRow(QStringLiteral("会员编号"), Edit13);
    GroupBox2->setVisible(false);
    layout->addWidget(GroupBox2);

    auto* payments = new QGroupBox(QStringLiteral("收款"), this);
    payments->setObjectName(QStringLiteral("GroupBox3"));
    auto* payLayout = new QGridLayout(payments);
    Edit8 = box("Edit8", false);
    Edit9 = box("Edit9", false);
    Edit10 = box("Edit10", false);
    Edit11 = box("Edit11", false);
    Edit12 = box("Edit12", false);
    captionedRows(payLayout, payments, 3,
                  {{u"现金支付", Edit8}, {u"代 金 卷", Edit9}, {u"储值支付", Edit10}, {u"信 用 卡", Edit11},
                   {u"找    零", Edit12}});
    layout->addWidget(payments);

    auto* bottom = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("会员消费"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setEnabled(false);
    bottom->addWidget(CheckBox1);
    bottom->addWidget(new QLabel(QStringLiteral("整体打折"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The discount choices run from 10 down to 1, so index 0, which prepare selects, is "10".
    for (int r = 10; r >= 1; --r)
        ComboBox1->addItem(QString::number(r));
    bottom->addWidget(ComboBox1);
    auto* discount = ui::button(this, "Button5", QStringLiteral("确定"));
    bottom->addWidget(discount);
    CheckBox2 = new QCheckBox(QStringLiteral("挂单"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox4 = new QCheckBox(QStringLiteral("打印"), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox3 = new QCheckBox(QStringLiteral("免单"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    bottom->addWidget(CheckBox2);
    bottom->addWidget(CheckBox4);
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    auto* commit = ui::button(this, "Button4", QStringLiteral("立即结帐F5"));
    auto* print = ui::button(this, "Button6", QStringLiteral("打印"));
    bottom->addWidget(commit);
    bottom->addWidget(print);
    layout->addLayout(bottom);
    ui::showReadOnly(this);

    connect(add, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button1Click);
    connect(edit, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button2Click);
    connect(remove, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button3Click);
    connect(commit, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button4Click);
    connect(discount, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button5Click);
    connect(print, &QPushButton::clicked, this, &TFxiugai_zhangdan::Button6Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFxiugai_zhangdan::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFxiugai_zhangdan::CheckBox3Click);
    connect(Edit3, &QLineEdit::textEdited, this, [this] {
        // Half-typed text is left alone; the commit says what is wrong with it.
        if (Money::tryParse(Edit3->text().trimmed()))
            recompute();
    });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TFxiugai_zhangdan::Button4Click);
}

bool TFxiugai_zhangdan::prepare(const QString& billNo)
{
    // The Result is wrapped in optional because it is assigned only inside guarded; when guarded
    // returns false, r stays empty and is never read.
    std::optional<Result<dinein::EditedBill>> r;
    if (!ui::guarded(this, [&] { r = dinein::openBillEdit(session_, billNo); }))
        return false;
    if (!r->ok()) {
        ui::showMessage(this, r->text());
        return false;
    }
    bill_ = r->value();
    // The password from an earlier bill is cleared, so it is never carried into this bill's waiver
    // ticks or commit.
    administratorPassword_.clear();
    setWindowTitle(QStringLiteral("修改账单：") + billNo);
    Label2->setText(bill_.tableNo);
    Label4->setText(bill_.arrival.isValid() ? bill_.arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    Edit1->setText(bill_.consumption.toString());
    Edit2->setText(bill_.discount.toString());
    Edit3->setText(bill_.writeOff.toString());
    Edit4->setText(bill_.due.toString());
    Edit5->setText(bill_.received.toString());
    Edit6->setText(bill_.invoice.toString());
    Edit7->setText(bill_.deposit.toString());
    Edit8->setText(bill_.cash.toString());
    Edit9->setText(bill_.voucher.toString());
    Edit10->setText(bill_.stored.toString());
    Edit11->setText(bill_.credit.toString());
    Edit12->setText(bill_.change.toString());
    Edit13->setText(bill_.cardNo);
    Edit14->setText(bill_.type);
    // 会员消费 is shown ticked exactly when the loaded bill has a card number.
    CheckBox1->setChecked(!bill_.cardNo.isEmpty());
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);
    ComboBox1->setCurrentIndex(0);
    // Both ticks are cleared above, so cash and write-off are made editable again in case an
    // earlier bill had locked them.
    unwaive();
    // loadGrid also refreshes totals_, which recompute and Button5Click read.
    loadGrid();
    return true;
}

void TFxiugai_zhangdan::loadGrid()
{
    DBGrid1->setRowCount(0);
    // If the read throws, the rows inserted before the error stay and totals_ keeps its earlier
    // value.
    ui::guarded(this, [&] {
        for (const dinein::WorkingLine& l : dinein::workingLines(session_, bill_.billNo)) {
            const int row = DBGrid1->rowCount();
            DBGrid1->insertRow(row);
            const QString cells[] = {dinein::shownItem(l.item, l.gift), l.price.toString(), l.quantity.toString(),
                                     l.amount.toString(), l.discountable, l.technician, l.commission.toString(),
                                     l.returned};
            for (int c = 0; c < 8; ++c)
                DBGrid1->setItem(row, c, new QTableWidgetItem(cells[c]));
            DBGrid1->item(row, 0)->setData(LineIdRole, l.id);
        }
        totals_ = dinein::workingTotals(session_, bill_.billNo);
    });
}

qlonglong TFxiugai_zhangdan::currentLine() const
{
    const int row = DBGrid1->currentRow();
    // An id of 0 means no usable row, either because none is current or because it has no first
    // cell; every caller returns on 0.
    return row < 0 || !DBGrid1->item(row, 0) ? 0 : DBGrid1->item(row, 0)->data(LineIdRole).toLongLong();
}

void TFxiugai_zhangdan::recompute()
{
    ui::guarded(this, [&] {
        const Money consumption = totals_.consumption();
        // For example, consumption 100, a member discount of 5 and a write-off of 0.5 give 94.5.
        // Received is always set equal to due here.
        const Money due = consumption - boxMoney(Edit2) - boxMoney(Edit3);
        Edit1->setText(consumption.toString());
        Edit4->setText(due.toString());
        Edit5->setText(due.toString());
    });
}

void TFxiugai_zhangdan::Button1Click()
{
    // The add dialog is prepared with this bill's table and number before every run.
    zengjia_->prepare(bill_.tableNo, bill_.billNo);
    zengjia_->exec();
    // The grid is reloaded and the figures recomputed whether or not a line was added.
    loadGrid();
    recompute();
}

void TFxiugai_zhangdan::Button2Click()
{
    const qlonglong id = currentLine();
    if (id == 0)
        return;
    const int row = DBGrid1->currentRow();
    Money current;
    // The quantity is read from the third column; if that text does not parse, the edit stops
    // before the dialog opens.
    if (!ui::guarded(this, [&] { current = Money::parse(DBGrid1->item(row, 2)->text()); }))
        return;
    const std::optional<Money> quantity = shuliang_->ask(current);
    if (!quantity)
        return;
    Result<void> r;
    if (!ui::guarded(this, [&] { r = dinein::changeWorkingQuantity(session_, id, *quantity); }))
        return;
    // A refusal is shown, but the grid is reloaded anyway so it matches what is stored.
    if (!r)
        ui::showMessage(this, r.text());
    loadGrid();
    recompute();
}

void TFxiugai_zhangdan::Button3Click()
{
    const qlonglong id = currentLine();
    if (id == 0)
        return;
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    // guarded reports a failed delete; the grid is reloaded either way.
    ui::guarded(this, [&] { dinein::deleteWorkingLine(session_, id); });
    loadGrid();
    recompute();
}

void TFxiugai_zhangdan::Button5Click()
{
    ui::guarded(this, [&] {
        // The chosen rate is parsed as Money and sent with totals_, the write-off and the
        // session's rounding mode. Because Edit2 then holds the new discount, a later recompute
        // keeps it.
        const dinein::BillFigures f = dinein::wholeBillDiscount(totals_, Money::parse(ComboBox1->currentText()),
                                                               boxMoney(Edit3), session_.sz.roundingMode);
        Edit1->setText(f.consumption.toString());
        Edit2->setText(f.discount.toString());
        Edit4->setText(f.due.toString());
        Edit5->setText(f.due.toString());
    });
}

void TFxiugai_zhangdan::waive()
{
    // A waived bill shows every payment, the change, the received amount and the write-off as 0.
    for (QLineEdit* e : {Edit8, Edit9, Edit10, Edit11, Edit12, Edit5, Edit3})
        e->setText(QStringLiteral("0"));
    // Only cash and write-off are locked; voucher, stored and credit stay editable.
    Edit8->setReadOnly(true);
    Edit3->setReadOnly(true);
}

void TFxiugai_zhangdan::unwaive()
{
    Edit8->setReadOnly(false);
    Edit3->setReadOnly(false);
}

void TFxiugai_zhangdan::CheckBox2Click()
{
    followWaiver(tickWaiver(this, session_, prompt_, CheckBox2, CheckBox3, 8, administratorPassword_));
}

void TFxiugai_zhangdan::CheckBox3Click()
{
    followWaiver(tickWaiver(this, session_, prompt_, CheckBox3, CheckBox2, 9, administratorPassword_));
}

void TFxiugai_zhangdan::followWaiver(Waiver w)
{
    // Any other Waiver value leaves the boxes exactly as they are.
    if (w == Waiver::Unticked)
        unwaive();
    else if (w == Waiver::Ticked)
        waive();
}

void TFxiugai_zhangdan::Button4Click()
{
    // Blank payment boxes are written as "0", so the screen shows the value that boxMoney sends
    // anyway.
    for (QLineEdit* e : {Edit8, Edit9, Edit10, Edit11, Edit12})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    dinein::BillEditRequest req;
    req.billNo = bill_.billNo;
    // The values as loaded travel with the request next to the new ones, so the commit can compare
    // the two.
    req.loadedType = bill_.type;
    req.creditBill = CheckBox2->isChecked();
    req.freeBill = CheckBox3->isChecked();
    req.administratorPassword = administratorPassword_;
    req.cardNo = Edit13->text();
    req.loadedCardNo = bill_.cardNo;
    req.loadedStored = bill_.stored;
    req.deposit = bill_.deposit;
    // If any box is not a number, the commit stops here and nothing is sent.
    if (!ui::guarded(this, [&] {
            req.consumption = boxMoney(Edit1);
            req.discount = boxMoney(Edit2);
            req.writeOff = boxMoney(Edit3);
            req.due = boxMoney(Edit4);
            req.received = boxMoney(Edit5);
            req.cash = boxMoney(Edit8);
            req.voucher = boxMoney(Edit9);
            req.stored = boxMoney(Edit10);
            req.credit = boxMoney(Edit11);
            req.change = boxMoney(Edit12);
        }))
        return;
    Result<void> r;
    if (!ui::guarded(this, [&] { r = dinein::commitBillEdit(session_, req); }))
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    // The card now holds what this commit took: a further commit gives that back.
    bill_.stored = req.stored;
    // The new type is computed locally from the loaded type and the two ticks instead of being
    // read back from storage.
    bill_.type = dinein::editedType(req.loadedType, req.creditBill, req.freeBill);
    Edit14->setText(bill_.type);
    ui::showMessage(this, QStringLiteral("修改完毕"));
    // The dialog stays open after a commit, so further changes can be committed again.
    emit billChanged(bill_.billNo);
}

void TFxiugai_zhangdan::Button6Click()
{
    // The printed figures are taken from the boxes as they stand, whether committed or not.
    dinein::PrintedSplit split;
    if (!ui::guarded(this, [&] {
            split.consumption = boxMoney(Edit1);
            split.discount = boxMoney(Edit2);
            split.writeOff = boxMoney(Edit3);
            split.due = boxMoney(Edit4);
            split.stored = boxMoney(Edit10);
            split.cash = boxMoney(Edit8);
            split.change = boxMoney(Edit12);
        }))
        return;
    std::optional<Result<print::Outcome>> r;
    if (!ui::guarded(this, [&] { r = dinein::printEditedBill(session_, bill_.billNo, split); }))
        return;
    // Only a failure is reported; a successful print shows nothing.
    if (!r->ok())
        ui::showMessage(this, r->text());
}

} // namespace fd
