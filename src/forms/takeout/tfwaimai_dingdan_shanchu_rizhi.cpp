/*
 * Shows the takeout deletion log for a date range, in two tabs. The first tab lists deleted orders
 * with the lines of the current one below; the second lists every deleted line of the range.
 * Button1Click reads the deleted orders into deleted_ and into the model together, so grid row i
 * is deleted_[i], and fills the all-lines tab from a separate query. showLines uses the current
 * row's deletion number to fetch that deletion's lines. Each show resets the range to today,
 * selects the first tab and queries.
 */
#include "tfwaimai_dingdan_shanchu_rizhi.h"
#include "forms/common/datepicker.h"
#include "forms/common/grid.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

using ui::gridutil::makeView;

// Shared by lines_ and allLines_, because fillLines writes the same eight columns into both.
const QStringList lineHeaders{QStringLiteral("删除编号"), QStringLiteral("删除时间"), QStringLiteral("流水号"),
                              QStringLiteral("消费项目"), QStringLiteral("口味"), QStringLiteral("单价"),
                              QStringLiteral("消费数量"), QStringLiteral("金额")};

} // namespace

TFwaimai_dingdan_shanchu_rizhi::TFwaimai_dingdan_shanchu_rizhi(Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFwaimai_dingdan_shanchu_rizhi"));
    setWindowTitle(QStringLiteral("外卖订单删除日志"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    DateTimePicker1 = ui::plainDatePicker(this, "DateTimePicker1");
    DateTimePicker2 = ui::plainDatePicker(this, "DateTimePicker2");
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(DateTimePicker2);
    top->addWidget(find);
    top->addStretch(1);
    layout->addLayout(top);

    // Eight columns, matching the order of the cells appended in Button1Click.
    orders_ = new QStandardItemModel(0, 8, this);
    orders_->setHorizontalHeaderLabels({QStringLiteral("删除编号"), QStringLiteral("删除时间"), QStringLiteral("流水号"),
                                        QStringLiteral("类型"), QStringLiteral("会员姓名"), QStringLiteral("电话"),
                                        QStringLiteral("地址"), QStringLiteral("应收")});
    lines_ = new QStandardItemModel(0, 8, this);
    lines_->setHorizontalHeaderLabels(lineHeaders);
    allLines_ = new QStandardItemModel(0, 8, this);
    allLines_->setHorizontalHeaderLabels(lineHeaders);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* byOrder = new QWidget(PageControl1);
    auto* byOrderLayout = new QVBoxLayout(byOrder);
    DBGrid1 = makeView(byOrder, "DBGrid1", orders_);
    DBGrid2 = makeView(byOrder, "DBGrid2", lines_);
    byOrderLayout->addWidget(DBGrid1, 2);
    byOrderLayout->addWidget(DBGrid2, 1);
    auto* byItem = new QWidget(PageControl1);
    auto* byItemLayout = new QVBoxLayout(byItem);
    DBGrid3 = makeView(byItem, "DBGrid3", allLines_);
    byItemLayout->addWidget(DBGrid3);
    PageControl1->addTab(byOrder, QStringLiteral("按订单查询"));
    PageControl1->addTab(byItem, QStringLiteral("按菜品查询"));
    layout->addWidget(PageControl1, 1);
    connect(find, &QPushButton::clicked, this, &TFwaimai_dingdan_shanchu_rizhi::Button1Click);
    // Moving the current row in DBGrid1 refreshes DBGrid2.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFwaimai_dingdan_shanchu_rizhi::showLines);
    resize(900, 560);
}

// Each show starts on today and on the first tab, and queries at once, so the dialog never opens
// empty or on an old period.
void TFwaimai_dingdan_shanchu_rizhi::showEvent(QShowEvent* event)
{
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    PageControl1->setCurrentIndex(0);
    Button1Click();
    QDialog::showEvent(event);
}

namespace {
// Clears the model, then appends one row per deleted line in lineHeaders order.
void fillLines(QStandardItemModel* model, const std::vector<takeout::DeletedLine>& lines, const QString& when)
{
    model->setRowCount(0);
    for (const takeout::DeletedLine& l : lines)
        model->appendRow({new QStandardItem(QString::number(l.deletionNo)), new QStandardItem(l.deletedAt.toString(when)),
                          new QStandardItem(l.orderNo), new QStandardItem(l.item), new QStandardItem(l.taste),
                          new QStandardItem(l.price.toString()), new QStandardItem(l.quantity.toString()),
                          new QStandardItem(l.amount.toString())});
}
} // namespace

void TFwaimai_dingdan_shanchu_rizhi::Button1Click()
{
    // The date format gets seconds here, e.g. "yyyy-MM-dd" becomes "yyyy-MM-dd HH:mm:ss".
    const QString when = session_.dateFormat() + QStringLiteral(" HH:mm:ss");
    ui::guarded(this, [&] {
        // The order list and the all-lines tab use the same two picker dates, so both tabs cover
        // the same period.
        deleted_ = takeout::deletedOrders(session_, DateTimePicker1->date(), DateTimePicker2->date());
        orders_->setRowCount(0);
        for (const takeout::DeletedOrder& o : deleted_)
            orders_->appendRow({new QStandardItem(QString::number(o.deletionNo)),
                                new QStandardItem(o.deletedAt.toString(when)), new QStandardItem(o.orderNo),
                                new QStandardItem(o.type), new QStandardItem(o.name), new QStandardItem(o.phone),
                                new QStandardItem(o.address), new QStandardItem(o.due.toString())});
        fillLines(allLines_, takeout::deletedLines(session_, DateTimePicker1->date(), DateTimePicker2->date()), when);
        // Selects the first deleted order; showLines is also called directly so that an empty
        // result clears the lines grid.
        if (!deleted_.empty())
            DBGrid1->selectRow(0);
        showLines();
    });
}

// A row outside deleted_ (including -1) clears the lines; otherwise the lines are looked up by the
// row's deletion number, not by its order number.
void TFwaimai_dingdan_shanchu_rizhi::showLines()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= int(deleted_.size())) {
        lines_->setRowCount(0);
        return;
    }
    ui::guarded(this, [&] {
        fillLines(lines_, takeout::deletedLinesOf(session_, deleted_[size_t(row)].deletionNo),
                  session_.dateFormat() + QStringLiteral(" HH:mm:ss"));
    });
}

} // namespace fd
