/*
 * Lists credit bills in two tabs: the first asks for the bills still owed, optionally filtered by
 * member name, and opens a repayment window on the selected one; the second lists every credit
 * bill between two picked dates. Each query fills its view only after the business call succeeds,
 * so a failed query leaves the earlier results on screen. The repayment window's settled signal is
 * always relayed, and its failure signal only when this window itself has a listener.
 */
#include "tguadan_chaxun.h"
#include "forms/common/datepicker.h"

#include "biz/checkout/creditbills.h"
#include "biz/session.h"
#include "forms/checkout/tguadan_jiezhang.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fd {

namespace {

using ui::datePicker;

} // namespace

Tguadan_chaxun::Tguadan_chaxun(Session& session, Tguadan_mima* prompt, QWidget* parent)
    : QDialog(parent), session_(session), prompt_(prompt)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tguadan_chaxun"));
    setWindowTitle(QStringLiteral("挂单查询"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* owed = new QWidget(PageControl1);
    owed->setObjectName(QStringLiteral("TabSheet1"));
    auto* owedLayout = new QVBoxLayout(owed);
    auto* filter = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("姓名"), owed);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit2 = ui::edit(owed, "Edit2");
    auto* find = ui::button(owed, "Button5", QStringLiteral("查询"));
    filter->addWidget(CheckBox1);
    filter->addWidget(Edit2, 1);
    filter->addWidget(find);
    owedLayout->addLayout(filter);
    ListView1 = new QTreeWidget(owed);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("流水号"), QStringLiteral("应收"), QStringLiteral("实收"),
                                QStringLiteral("时间"), QStringLiteral("会员姓名")});
    owedLayout->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* repay = ui::button(owed, "Button6", QStringLiteral("欠款回收新"));
    auto* quit = ui::button(owed, "Button2", QStringLiteral("退出"));
    buttons->addWidget(repay);
    buttons->addWidget(quit);
    owedLayout->addLayout(buttons);
    PageControl1->addTab(owed, QStringLiteral("归还欠款"));

    auto* all = new QWidget(PageControl1);
    all->setObjectName(QStringLiteral("TabSheet2"));
    auto* allLayout = new QVBoxLayout(all);
    auto* period = new QHBoxLayout;
    DateTimePicker1 = datePicker(all, "DateTimePicker1");
    DateTimePicker2 = datePicker(all, "DateTimePicker2");
    auto* findAll = ui::button(all, "Button3", QStringLiteral("查询"));
    period->addWidget(new QLabel(QStringLiteral("请选择挂单时间"), all));
    period->addWidget(DateTimePicker1);
    period->addWidget(new QLabel(QStringLiteral("到"), all));
    period->addWidget(DateTimePicker2);
    period->addWidget(findAll);
    period->addStretch(1);
    allLayout->addLayout(period);
    DBGrid1 = new QTableWidget(0, 5, all);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("流水号"), QStringLiteral("应收"), QStringLiteral("实收"),
                                        QStringLiteral("会员卡号"), QStringLiteral("会员姓名")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    ui::fitGrid(DBGrid1, 0);
    allLayout->addWidget(DBGrid1, 1);
    PageControl1->addTab(all, QStringLiteral("查询全部"));

    // Enter in the name box runs the same query as 查询, so the filter can be applied from the
    // keyboard; 退出 closes the window with a rejected result.
    connect(find, &QPushButton::clicked, this, &Tguadan_chaxun::Button5Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &Tguadan_chaxun::Button5Click);
    connect(repay, &QPushButton::clicked, this, &Tguadan_chaxun::Button6Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(findAll, &QPushButton::clicked, this, &Tguadan_chaxun::Button3Click);
    resize(720, 480);
}

// Every time the window opens it goes back to the owed-bills tab and sets both pickers to the
// session's current date.
void Tguadan_chaxun::showEvent(QShowEvent* event)
{
    PageControl1->setCurrentIndex(0);
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    QDialog::showEvent(event);
}

// Queries the owed bills and rebuilds the list from them; the list is cleared only after the query
// succeeded, so when ui::guarded reports a failure the earlier rows stay.
void Tguadan_chaxun::Button5Click()
{
    std::vector<checkout::CreditListRow> rows;
    // The name is passed only while 姓名 is ticked; unticked, nullopt is passed and the box's text
    // is ignored even when it is filled in.
    const std::optional<QString> name = CheckBox1->isChecked() ? std::optional(Edit2->text()) : std::nullopt;
    if (!ui::guarded(this, [&] { rows = checkout::owedBills(session_.venue(), name); }))
        return;
    ListView1->clear();
    for (const checkout::CreditListRow& r : rows)
        new QTreeWidgetItem(ListView1, QStringList{r.dailyNo, r.amountDue.toString(), r.received.toString(),
                                                   r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                   r.memberName});
}

void Tguadan_chaxun::Button6Click()
{
    // A current item that is not selected is refused as well, since a tree widget can keep a
    // current item after its selection was cleared.
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected()) {
        ui::showMessage(this, QStringLiteral("请选择一个挂单号！！"));
        return;
    }
    // The repayment window is modal and lives on the stack; dailyNo must be set before exec,
    // because its showEvent loads the bill by that number.
    Tguadan_jiezhang repayment(session_, prompt_, this);
    repayment.dailyNo = item->text(0);
    connect(&repayment, &Tguadan_jiezhang::settled, this, &Tguadan_chaxun::settled);
    // Relayed only when someone listens: the window writes "bug.txt" itself otherwise.
    if (isSignalConnected(QMetaMethod::fromSignal(&Tguadan_chaxun::postingFailed)))
        connect(&repayment, &Tguadan_jiezhang::postingFailed, this, &Tguadan_chaxun::postingFailed);
    // exec blocks until the repayment window closes, whether it settled or was cancelled; the list
    // is then queried again with the same name filter.
    repayment.exec();
    Button5Click(); // a repaid bill drops out
}

// Lists every credit bill between the two picked dates, one row per bill with five cells in header
// order; as with the owed query, the grid is emptied only after the business call succeeded.
void Tguadan_chaxun::Button3Click()
{
    std::vector<checkout::CreditListRow> rows;
    if (!ui::guarded(this, [&] {
            rows = checkout::creditBillsBetween(session_.venue(), DateTimePicker1->date(), DateTimePicker2->date());
        }))
        return;
    DBGrid1->setRowCount(0);
    for (const checkout::CreditListRow& r : rows) {
        const int at = DBGrid1->rowCount();
        DBGrid1->insertRow(at);
        const QString cells[] = {r.dailyNo, r.amountDue.toString(), r.received.toString(), r.cardNo, r.memberName};
        for (int c = 0; c < 5; ++c)
            DBGrid1->setItem(at, c, new QTableWidgetItem(cells[c]));
    }
}

} // namespace fd
