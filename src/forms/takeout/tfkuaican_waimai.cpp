/*
 * Builds the takeout desk dialog and keeps its order grid in step with a vector of desk orders
 * read from the takeout layer. load fills orders_ and the row model together, so grid row i is
 * orders_[i], and current() and Button3Click index orders_ by grid row on that basis. A change of
 * the grid's current row calls showLines, which reads the lines of that one order into the lower
 * grid. Most buttons and the pop-up menu only check the chosen order and emit a signal for another
 * window. Deletion is the exception: it asks for a right only for a paid order, confirms, deletes,
 * then runs the query again.
 */
#include "tfkuaican_waimai.h"
#include "forms/common/datepicker.h"

#include "biz/session.h"
#include "biz/takeout/deletion.h"
#include "biz/takeout/payment.h"
#include "forms/common/tguadan_mima.h"
#include "forms/common/ui.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// A read-only table view that selects whole rows; only DBGrid1 is later switched to extended
// selection.
QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A fixed 24×14 colour patch for the legend; without setAutoFillBackground the palette's Window
// colour would not be painted.
QLabel* swatch(QWidget* parent, const QColor& colour)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(24, 14);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
}

} // namespace

// These two colours are used both by the legend swatches and by the row backgrounds in load, so
// the legend always matches the grid.
QColor TFkuaican_waimai::paidColour() { return QColor(0xFF, 0xFF, 0xAA); }
QColor TFkuaican_waimai::unpaidColour() { return QColor(0xA6, 0xCA, 0xF0); }

TFkuaican_waimai::TFkuaican_waimai(Session& session, Tguadan_mima* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFkuaican_waimai"));
    setWindowTitle(QStringLiteral("快餐外卖"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("今日订单"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("所有订单"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    DateTimePicker1 = ui::plainDatePicker(this, "DateTimePicker1");
    DateTimePicker2 = ui::plainDatePicker(this, "DateTimePicker2");
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addWidget(DateTimePicker1);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(DateTimePicker2);
    auto* find = ui::button(this, "Button4", QStringLiteral("查询"));
    top->addWidget(find);
    top->addStretch(1);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    // Object names with captions; the loop below expects exactly five entries, and the connects
    // further down rely on this order (b[3] is Button5, b[4] is Button6).
    const std::pair<const char*, const char*> named[] = {
        {"Button1", "手工开单"}, {"Button2", "单一收款"}, {"Button3", "成批收款"},
        {"Button5", "删除订单"}, {"Button6", "删除日志查看"},
    };
    QPushButton* b[5];
    for (int i = 0; i < 5; ++i) {
        b[i] = ui::button(this, named[i].first, QString::fromUtf8(named[i].second));
        buttons->addWidget(b[i]);
    }
    buttons->addStretch(1);
    // The legend has four states but only two colours, because load colours a row only by its paid
    // flag.
    const std::pair<const char*, QColor> legend[] = {
        {"已发货未交款：", unpaidColour()}, {"未发货，已收款：", paidColour()},
        {"已交款：", paidColour()},         {"未交款：", unpaidColour()},
    };
    for (const auto& [text, colour] : legend) {
        buttons->addWidget(new QLabel(QString::fromUtf8(text), this));
        buttons->addWidget(swatch(this, colour));
    }
    layout->addLayout(buttons);

    // ColCount columns from the header enum; the nine labels must stay in ColNo..ColDelivery order
    // because load writes cells in that order.
    model_ = new QStandardItemModel(0, ColCount, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("流水号"), QStringLiteral("类型"), QStringLiteral("会员姓名"),
                                       QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("消费金额"),
                                       QStringLiteral("应收"), QStringLiteral("时间"), QStringLiteral("送餐时间")});
    auto* all = new QGroupBox(QStringLiteral("全部订单"), this);
    auto* allLayout = new QVBoxLayout(all);
    DBGrid1 = grid(all, "DBGrid1", model_);
    // Several rows may be selected for 成批收款, but the current row alone drives the detail grid and
    // the single-order actions.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Selected cells keep their row's colour with black text.
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-color: black; }"));
    allLayout->addWidget(DBGrid1);
    layout->addWidget(all, 2);
    lines_ = new QStandardItemModel(0, 4, this);
    lines_->setHorizontalHeaderLabels(
        {QStringLiteral("消费项目"), QStringLiteral("口味"), QStringLiteral("单价"), QStringLiteral("消费数量")});
    auto* detail = new QGroupBox(QStringLiteral("订单详细内容"), this);
    auto* detailLayout = new QVBoxLayout(detail);
    DBGrid2 = grid(detail, "DBGrid2", lines_);
    detailLayout->addWidget(DBGrid2);
    layout->addWidget(detail, 1);

    connect(b[0], &QPushButton::clicked, this, &TFkuaican_waimai::Button1Click);
    connect(b[1], &QPushButton::clicked, this, &TFkuaican_waimai::Button2Click);
    connect(b[2], &QPushButton::clicked, this, &TFkuaican_waimai::Button3Click);
    connect(b[3], &QPushButton::clicked, this, &TFkuaican_waimai::Button5Click);
    connect(b[4], &QPushButton::clicked, this, &TFkuaican_waimai::Button6Click);
    connect(find, &QPushButton::clicked, this, &TFkuaican_waimai::Button4Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFkuaican_waimai::DBGrid1DblClick);
    // This works because grid() has already called setModel, which gives the view its selection
    // model.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFkuaican_waimai::showLines);
    // The pop-up adds no logic of its own: 收款 and 删除 run Button2Click and Button5Click on the
    // current row.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* pay = menu.addAction(QStringLiteral("收款"));
        QAction* remove = menu.addAction(QStringLiteral("删除"));
        QAction* chosen = menu.exec(DBGrid1->viewport()->mapToGlobal(pos));
        if (chosen == pay)
            Button2Click();
        else if (chosen == remove)
            Button5Click();
    });
    resize(1000, 640);
}

// Every show resets the dialog to today's orders, so a period queried earlier is not kept.
void TFkuaican_waimai::showEvent(QShowEvent* event)
{
    reloadToday();
    QDialog::showEvent(event);
}

void TFkuaican_waimai::reloadToday()
{
    RadioButton1->setChecked(true);
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    load(today, today);
}

// With 今日订单 checked the pickers are ignored and today is read again from the session, so a dialog
// left open keeps following the session's date.
void TFkuaican_waimai::Button4Click()
{
    if (RadioButton1->isChecked()) {
        const QDate today = session_.now().date();
        load(today, today);
    } else {
        load(DateTimePicker1->date(), DateTimePicker2->date());
    }
}

// orders_ is replaced before model_ is rebuilt row by row in the same order, which keeps the
// row-to-order mapping that current() depends on.
void TFkuaican_waimai::load(const QDate& from, const QDate& to)
{
    ui::guarded(this, [&] {
        orders_ = takeout::deskOrders(session_, from, to);
        model_->setRowCount(0);
        // The session's date format with hours and minutes appended, e.g. "yyyy-MM-dd" becomes
        // "yyyy-MM-dd HH:mm".
        const QString when = session_.dateFormat() + QStringLiteral(" HH:mm");
        for (const takeout::DeskOrder& o : orders_) {
            // The cell order must match the header labels; delivery date and time are joined into
            // one QDateTime so that both print in the same format.
            const QString cells[] = {o.orderNo, o.type, o.name, o.phone, o.address, o.sum.toString(), o.due.toString(),
                                     o.enteredAt.toString(when),
                                     QDateTime(o.deliveryDate, o.deliveryTime).toString(when)};
            QList<QStandardItem*> row;
            for (const QString& c : cells) {
                auto* item = new QStandardItem(c);
                // QStandardItemModel colours each item separately, so every cell gets the row's
                // paid or unpaid colour.
                item->setBackground(o.paid ? paidColour() : unpaidColour());
                row << item;
            }
            model_->appendRow(row);
        }
        // Selecting the first row fills the detail grid; showLines is also called directly so that
        // an empty result clears the lines grid.
        if (!orders_.empty())
            DBGrid1->selectRow(0);
        showLines();
    });
}

// Returns null when there is no current row (row -1) or when the row is past orders_; the pointer
// is valid only until the next load replaces orders_.
const takeout::DeskOrder* TFkuaican_waimai::current() const
{
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < int(orders_.size()) ? &orders_[size_t(row)] : nullptr;
}

// Linear search by order number; the first match becomes the current row, and a miss leaves the
// selection as it was.
bool TFkuaican_waimai::selectOrder(const QString& orderNo)
{
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i].orderNo == orderNo) {
            DBGrid1->selectRow(int(i));
            return true;
        }
    return false;
}

// The lines grid is cleared first, so with no current order it is left empty rather than showing
// another order's lines.
void TFkuaican_waimai::showLines()
{
    lines_->setRowCount(0);
    const takeout::DeskOrder* o = current();
    if (!o)
        return;
    ui::guarded(this, [&] {
        for (const takeout::StoredLine& l : takeout::orderLines(session_, o->orderNo))
            lines_->appendRow({new QStandardItem(l.item), new QStandardItem(l.taste),
                               new QStandardItem(l.price.toString()), new QStandardItem(l.quantity.toString())});
    });
}

void TFkuaican_waimai::Button1Click() { emit newOrderRequested(); }

// The clicked cell is not used; the current row picks the order, and its paid flag tells the
// receiver to open it read-only.
void TFkuaican_waimai::DBGrid1DblClick()
{
    if (const takeout::DeskOrder* o = current())
        emit correctionRequested(o->orderNo, o->paid);
}

// A paid order is refused with a message; for any other order the number and name are passed on
// for payment.
void TFkuaican_waimai::Button2Click()
{
    const takeout::DeskOrder* o = current();
    if (!o) {
        ui::showMessage(this, QStringLiteral("请先选择订餐单据！！"));
        return;
    }
    if (o->paid) {
        ui::showMessage(this, QString::fromUtf16(takeout::AlreadyPaid));
        return;
    }
    emit paymentRequested(o->orderNo, o->name);
}

// Each selected row is looked up in orders_ by its row number; paid ones are listed one per line
// in a message, and the rest are still emitted, even when none remain.
void TFkuaican_waimai::Button3Click()
{
    std::vector<takeout::DeskOrder> offered;
    QStringList refused;
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows()) {
        const takeout::DeskOrder& o = orders_[size_t(i.row())];
        if (o.paid)
            refused << o.orderNo + QStringLiteral("已经收款或者未发货，不能添加到成批收款内");
        else
            offered.push_back(o);
    }
    if (!refused.isEmpty())
        ui::showMessage(this, refused.join(u'\n'));
    emit batchRequested(offered);
}

void TFkuaican_waimai::Button5Click()
{
    const takeout::DeskOrder* o = current();
    if (!o) {
        ui::showMessage(this, QStringLiteral("请先选择订餐单据！！"));
        return;
    }
    // A copy is made because o points into orders_, which the Button4Click at the end replaces.
    const takeout::DeskOrder order = *o;
    // granted stays default-constructed for an unpaid order; only a paid order needs the
    // BillDeleteRight password, and cancelling that prompt ends without deleting.
    AdministratorPassword granted;
    if (order.paid) {
        auto asked = askRight(this, session_, prompt_, takeout::BillDeleteGroup, takeout::BillDeleteRight);
        if (!asked)
            return;
        granted = *asked;
    }
    if (!ui::confirm(this, QString::fromUtf16(takeout::DeleteQuestion), true))
        return;
    ui::guarded(this, [&] {
        // A failed deletion only shows its text; the list is queried again either way, so the grid
        // reflects what is stored.
        const auto r = takeout::deleteOrder(session_, {order.orderNo, granted});
        if (!r)
            ui::showMessage(this, r.text());
    });
    Button4Click();
}

void TFkuaican_waimai::Button6Click() { emit deletionLogRequested(); }

} // namespace fd
