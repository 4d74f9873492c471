/*
 * Lets the user tick unpaid takeout orders and collect them in one batch call. The rows come
 * either from the desk's selection through offer or from a filtered query in Button1Click. Each
 * row keeps its due amount as a Money value in a data role, so the summary sums those values
 * instead of parsing cell text. filling_ stops the itemChanged handler from recounting while rows
 * are built or ticked in bulk, and the summary is then reset or recounted once. After a payment
 * the list is queried again with the current filters and ordersChanged is emitted.
 */
#include "tfshoukuan_chengpi.h"
#include "forms/common/datepicker.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
// Column 5 is the 应收 column; the Money value is kept in a role above Qt::UserRole, apart from the
// displayed text.
constexpr int ColDue = 5;
constexpr int DueRole = Qt::UserRole + 1;
// For example, three orders give "共3份订单，总金额：" followed by the total's toString() and 元.
QString summary(int n, Money total)
{
    return QStringLiteral("共%1份订单，总金额：%2元").arg(n).arg(total.toString());
}
} // namespace

TFshoukuan_chengpi::TFshoukuan_chengpi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFshoukuan_chengpi"));
    setWindowTitle(QStringLiteral("成批收款"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("订餐时间"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker1 = ui::plainDatePicker(this, "DateTimePicker1");
    DateTimePicker2 = ui::plainDatePicker(this, "DateTimePicker2");
    CheckBox2 = new QCheckBox(QStringLiteral("地址模糊查询"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Edit1 = ui::edit(this, "Edit1");
    auto* find = ui::button(this, "Button1", QStringLiteral("查询未收款"));
    filters->addWidget(CheckBox1);
    filters->addWidget(DateTimePicker1);
    filters->addWidget(DateTimePicker2);
    filters->addWidget(CheckBox2);
    filters->addWidget(Edit1);
    filters->addWidget(find);
    layout->addLayout(filters);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("流水号"), QStringLiteral("时间"), QStringLiteral("客户姓名"),
                                QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("应收"),
                                QStringLiteral("送餐日期"), QStringLiteral("送餐时间")});
    layout->addWidget(ListView1, 1);
    auto* bottom = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("统计"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CheckBox3 = new QCheckBox(QStringLiteral("全部选中"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    auto* collect = ui::button(this, "Button2", QStringLiteral("收款"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    bottom->addWidget(Label1, 1);
    bottom->addWidget(CheckBox3);
    bottom->addWidget(collect);
    bottom->addWidget(quit);
    layout->addLayout(bottom);
    connect(find, &QPushButton::clicked, this, &TFshoukuan_chengpi::Button1Click);
    connect(collect, &QPushButton::clicked, this, &TFshoukuan_chengpi::Button2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFshoukuan_chengpi::CheckBox3Click);
    // itemChanged fires once for each check box the user changes; bulk changes are skipped here
    // and summed once afterwards.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this] {
        if (!filling_)
            updateSummary();
    });
    resize(900, 520);
}

// Each show resets both dates to today and turns the date filter on; it does not query, so rows
// already offered stay listed.
void TFshoukuan_chengpi::showEvent(QShowEvent* event)
{
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    CheckBox1->setChecked(true);
    QDialog::showEvent(event);
}

// The strings follow the header order; the check box in column 0 is what Button2Click and
// updateSummary read.
void TFshoukuan_chengpi::addRow(const takeout::BatchRow& r)
{
    const QString day = session_.dateFormat();
    auto* item = new QTreeWidgetItem(ListView1, {r.orderNo, r.enteredAt.toString(day + QStringLiteral(" HH:mm")), r.name,
                                                 r.phone, r.address, r.due.toString(), r.deliveryDate.toString(day),
                                                 r.deliveryTime.toString(QStringLiteral("HH:mm"))});
    item->setData(ColDue, DueRole, QVariant::fromValue(r.due));
    item->setCheckState(0, Qt::Unchecked);
}

// Same reset as a query: the desk's orders are listed unticked and the summary shows zero orders.
void TFshoukuan_chengpi::offer(const std::vector<takeout::DeskOrder>& orders)
{
    filling_ = true;
    ListView1->clear();
    for (const takeout::DeskOrder& o : orders)
        addRow({o.orderNo, o.enteredAt, o.name, o.phone, o.address, o.due, o.deliveryDate, o.deliveryTime});
    filling_ = false;
    CheckBox3->setChecked(false);
    Label1->setText(summary(0, Money()));
}

// A filter is set only when its box is ticked; the address text is passed exactly as typed.
void TFshoukuan_chengpi::Button1Click()
{
    takeout::BatchFilter f;
    if (CheckBox1->isChecked())
        f.deliveryDates = std::pair{DateTimePicker1->date(), DateTimePicker2->date()};
    if (CheckBox2->isChecked())
        f.address = Edit1->text();
    ui::guarded(this, [&] {
        const auto rows = takeout::unpaidOrders(session_, f);
        filling_ = true;
        ListView1->clear();
        for (const takeout::BatchRow& r : rows)
            addRow(r);
        filling_ = false;
        CheckBox3->setChecked(false);
        Label1->setText(summary(0, Money()));
    });
}

// Connected to clicked rather than toggled, so the setChecked(false) calls in offer and
// Button1Click do not untick every row.
void TFshoukuan_chengpi::CheckBox3Click()
{
    filling_ = true;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, CheckBox3->isChecked() ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    updateSummary();
}

void TFshoukuan_chengpi::updateSummary()
{
    int n = 0;
    Money total;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = ListView1->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked) {
            ++n;
            total += it->data(ColDue, DueRole).value<Money>();
        }
    }
    Label1->setText(summary(n, total));
}

// Order numbers are taken from the column 0 text of the ticked rows; if the guarded call fails,
// nothing is shown or reloaded.
void TFshoukuan_chengpi::Button2Click()
{
    QStringList ticked;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << ListView1->topLevelItem(i)->text(0);
    takeout::BatchPaid paid;
    if (!ui::guarded(this, [&] { paid = takeout::batchPay(session_, ticked); }))
        return;
    // If all ticked orders were collected the short message is used; otherwise the count is shown,
    // e.g. 5 ticked and 4 collected gives "…共收款4份订单".
    QString done = paid.collected == ticked.size() ? QStringLiteral("成批收款完毕")
                                                   : QStringLiteral("成批收款完毕，共收款%1份订单").arg(paid.collected);
    if (const QString drawer = paid.printing.message(); !drawer.isEmpty())
        done += u'\n' + drawer;
    ui::showMessage(this, done);
    // The query is run again with the current filters, which also replaces a list that came from
    // offer.
    Button1Click();
    emit ordersChanged();
}

} // namespace fd
