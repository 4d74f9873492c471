/*
 * Looks up member cards on three tabs, each filling its own QStandardItemModel from a members::
 * query through members::fillModel. The first tab finds one card by number, shows its details and
 * bills, and loads a bill's lines into the second grid when that bill is clicked. The second lists
 * the card issuing log, either all of it or one year and month. It also reloads unfiltered
 * whenever its tab is selected. The third lists the deletion log, all or for a date range. Showing
 * the dialog returns to the first tab, resets the filters to the session's date and clears the
 * card.
 */
#include "thuiyuanka_chaxun.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

Thuiyuanka_chaxun::Thuiyuanka_chaxun(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Thuiyuanka_chaxun"));
    setWindowTitle(QStringLiteral("会员卡查询"));
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // The four models are children of the dialog that the grids built below share; clearCard can
    // empty bills_ and lines_ directly.
    bills_ = new QStandardItemModel(this);
    lines_ = new QStandardItemModel(this);
    issued_ = new QStandardItemModel(this);
    deleted_ = new QStandardItemModel(this);

    // 单一查询
    auto* single = new QWidget(PageControl1);
    auto* singleLayout = new QVBoxLayout(single);
    auto* form = new QFormLayout;
    auto* lookup = new QHBoxLayout;
    Edit1 = ui::edit(single, "Edit1");
    auto* find = ui::button(single, "Button1", QStringLiteral("查询"));
    lookup->addWidget(Edit1, 1);
    lookup->addWidget(find);
    form->addRow(QStringLiteral("会员卡号"), lookup);
    auto shown = [&](const char* name, const QString& label) {
        QLineEdit* e = ui::edit(single, name);
        e->setReadOnly(true);
        form->addRow(label, e);
        return e;
    };
    Edit2 = shown("Edit2", QStringLiteral("姓名"));
    Edit3 = shown("Edit3", QStringLiteral("性别"));
    Edit4 = shown("Edit4", QStringLiteral("联系电话"));
    // The birth date is a read-only date edit; Button1Click sets it only when the card's date is
    // valid.
    dp1 = new QDateEdit(single);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dp1->setReadOnly(true);
    form->addRow(QStringLiteral("出生日期"), dp1);
    Edit5 = shown("Edit5", QStringLiteral("储值金额"));
    Edit6 = shown("Edit6", QStringLiteral("会员卡类型"));
    singleLayout->addLayout(form);
    DBGrid1 = grid(single, "DBGrid1", bills_);
    singleLayout->addWidget(DBGrid1, 1);
    singleLayout->addWidget(grid(single, "DBGrid2", lines_), 1);
    PageControl1->addTab(single, QStringLiteral("单一查询"));

    // 会员卡办理详细查询
    auto* issuedPage = new QWidget(PageControl1);
    auto* issuedLayout = new QVBoxLayout(issuedPage);
    auto* issuedBar = new QHBoxLayout;
    auto* allIssued = new QRadioButton(QStringLiteral("全部"), issuedPage);
    allIssued->setObjectName(QStringLiteral("RadioButton1"));
    allIssued->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("时间"), issuedPage);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    SpinEdit1 = new QSpinBox(issuedPage);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1900, 9999);
    SpinEdit2 = new QSpinBox(issuedPage);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 12);
    auto* findIssued = ui::button(issuedPage, "Button2", QStringLiteral("查询"));
    // std::initializer_list is named because a braced list of different pointer types cannot
    // deduce one element type in a range-for.
    for (QWidget* w : std::initializer_list<QWidget*>{allIssued, RadioButton2, SpinEdit1, SpinEdit2, findIssued})
        issuedBar->addWidget(w);
    issuedBar->addStretch(1);
    issuedLayout->addLayout(issuedBar);
    issuedLayout->addWidget(grid(issuedPage, "DBGrid3", issued_), 1);
    PageControl1->addTab(issuedPage, QStringLiteral("会员卡办理详细查询"));

    // 会员卡删除查询
    auto* deletedPage = new QWidget(PageControl1);
    auto* deletedLayout = new QVBoxLayout(deletedPage);
    auto* deletedBar = new QHBoxLayout;
    auto* allDeleted = new QRadioButton(QStringLiteral("全部"), deletedPage);
    allDeleted->setObjectName(QStringLiteral("RadioButton3"));
    allDeleted->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("时间"), deletedPage);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    DateTimePicker1 = new QDateEdit(deletedPage);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker2 = new QDateEdit(deletedPage);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    auto* findDeleted = ui::button(deletedPage, "Button3", QStringLiteral("查询"));
    for (QWidget* w : std::initializer_list<QWidget*>{allDeleted, RadioButton4, DateTimePicker1, DateTimePicker2,
                                                      findDeleted})
        deletedBar->addWidget(w);
    deletedBar->addStretch(1);
    deletedLayout->addLayout(deletedBar);
    deletedLayout->addWidget(grid(deletedPage, "DBGrid4", deleted_), 1);
    PageControl1->addTab(deletedPage, QStringLiteral("会员卡删除查询"));

    connect(find, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &Thuiyuanka_chaxun::Button1Click);
    connect(DBGrid1, &QTableView::clicked, this, &Thuiyuanka_chaxun::DBGrid1Click);
    connect(findIssued, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button2Click);
    connect(findDeleted, &QPushButton::clicked, this, &Thuiyuanka_chaxun::Button3Click);
    // The year and month spinners are visible only while 时间 is checked; they start hidden below
    // because 全部 is checked first.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool byMonth) {
        SpinEdit1->setVisible(byMonth);
        SpinEdit2->setVisible(byMonth);
    });
    SpinEdit1->hide();
    SpinEdit2->hide();
    // Index 1 is the issuing-log tab; selecting it reloads the whole log with no month, replacing
    // any filtered result shown before.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            ui::guarded(this, [&] { members::fillModel(issued_, members::issueLog(session_.venue())); });
    });
}

// Every grid selects whole rows and allows no editing, so a click on any cell leaves currentIndex
// on a row whose first column DBGrid1Click can read.
QTableView* Thuiyuanka_chaxun::grid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

void Thuiyuanka_chaxun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Defaults follow session_.now(), not the system clock. For example, a session date in month 3
    // puts 3 in SpinEdit2 and both pickers on that one day.
    PageControl1->setCurrentIndex(0);
    const QDate today = session_.now().date();
    SpinEdit1->setValue(today.year());
    SpinEdit2->setValue(today.month());
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    clearCard();
}

void Thuiyuanka_chaxun::clearCard()
{
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    // QStandardItemModel::clear drops rows and headers alike, so both grids stay empty until the
    // next lookup and bill click.
    bills_->clear();
    lines_->clear();
}

void Thuiyuanka_chaxun::Button1Click()
{
    ui::guarded(this, [&] {
        // Clearing first means a failed lookup leaves nothing of the card shown before; an empty
        // Edit1 is passed on to findCard as is.
        clearCard();
        const std::optional<members::Customer> c = members::findCard(session_.venue(), Edit1->text().trimmed());
        if (!c) {
            ui::showMessage(this, QStringLiteral("没有该会员卡信息！！"));
            return;
        }
        Edit2->setText(c->name);
        Edit3->setText(c->sex);
        Edit4->setText(c->phone);
        if (c->birthDate.isValid())
            dp1->setDate(c->birthDate);
        Edit5->setText(c->balance.toString());
        Edit6->setText(c->cardType);
        // Bills are fetched by the card number on the record found, not by the text typed.
        members::fillModel(bills_, members::cardBills(session_.venue(), c->cardNo));
    });
}

void Thuiyuanka_chaxun::DBGrid1Click()
{
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid())
        return;
    // The daily number comes from Qt::UserRole of column 0 of the clicked row, whichever column
    // was clicked.
    const QString dailyNo = bills_->index(at.row(), 0).data(Qt::UserRole).toString();
    ui::guarded(this, [&] { members::fillModel(lines_, members::billLines(session_.venue(), dailyNo)); });
}

void Thuiyuanka_chaxun::Button2Click()
{
    ui::guarded(this, [&] {
        // With 时间 checked the filter is the pair (year, month), for example (SpinEdit1, 7); with
        // 全部 issueLog gets nullopt.
        const auto month = RadioButton2->isChecked() ? std::optional(std::pair{SpinEdit1->value(), SpinEdit2->value()})
                                                     : std::nullopt;
        members::fillModel(issued_, members::issueLog(session_.venue(), month));
    });
}

void Thuiyuanka_chaxun::Button3Click()
{
    ui::guarded(this, [&] {
        // With 时间 checked, deletionLog gets (from, to) as picked; with 全部 it gets nullopt.
        const auto days = RadioButton4->isChecked()
                              ? std::optional(std::pair{DateTimePicker1->date(), DateTimePicker2->date()})
                              : std::nullopt;
        members::fillModel(deleted_, members::deletionLog(session_.venue(), days));
    });
}

} // namespace fd
