// The console's call panel "来电信息": today's calls, "全部" and "外卖快开".
#include "biz/phone/calllog.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "tmain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

// Builds the calls panel into the right layout. It holds a five-column grid of today's calls, a
// button emitting callLogRequested, and a phone number field with a quick-order button.
void Tmain::buildCalls(QWidget* parent, QBoxLayout* right)
{
    GroupBox3 = new QGroupBox(QStringLiteral("来电信息"), parent);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* callPanel = new QVBoxLayout(GroupBox3);
    callPanel->setContentsMargins(6, 2, 6, 4);
    callPanel->setSpacing(4);
    // Five columns, in the order reloadCalls fills each row. The model is parented to the console.
    callModel_ = new QStandardItemModel(0, 5, this);
    callModel_->setHorizontalHeaderLabels({QStringLiteral("电话号码"), QStringLiteral("联系地址"), QStringLiteral("来电时间"),
                                           QStringLiteral("客户名称"), QStringLiteral("客户编号")});
    DBGridEh2 = new QTableView(GroupBox3);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(callModel_);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->verticalHeader()->setVisible(false);
    // Height is held between 60 and 140, so the grid does not crowd the rest of the right column.
    DBGridEh2->setMaximumHeight(140);
    DBGridEh2->setMinimumHeight(60);
    callPanel->addWidget(DBGridEh2);
    auto* calls = new QHBoxLayout;
    callPanel->addLayout(calls);
    Button5 = new QPushButton(QStringLiteral("全部"), GroupBox3);
    Button5->setObjectName(QStringLiteral("Button5"));
    connect(Button5, &QPushButton::clicked, this, &Tmain::callLogRequested);
    calls->addWidget(Button5);
    Edit2 = new QLineEdit(GroupBox3);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("电话号码"));
    Edit2->setMinimumWidth(120);
    Button7 = new QPushButton(QStringLiteral("外卖快开"), GroupBox3);
    Button7->setObjectName(QStringLiteral("Button7"));
    calls->addWidget(Edit2);
    calls->addWidget(Button7);
    // The button and Enter in the field both emit the field's current text, even when it is empty.
    connect(Button7, &QPushButton::clicked, this, [this] { emit quickOrderRequested(Edit2->text()); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { emit quickOrderRequested(Edit2->text()); });
    right->addWidget(GroupBox3);
}

void Tmain::reloadCalls()
{
    // With no connection, the previous rows stay.
    if (!session_.connected())
        return;
    ui::guarded(this, [&] {
        const std::vector<phone::CallRow> calls = phone::todaysCalls(session_);
        // Rows are cleared only after todaysCalls has returned. If the fetch throws, the old rows
        // stay on screen.
        callModel_->setRowCount(0);
        for (const phone::CallRow& c : calls)
            callModel_->appendRow({new QStandardItem(c.number), new QStandardItem(c.address),
                                   new QStandardItem(c.time.toString(QStringLiteral("HH:mm:ss"))),
                                   new QStandardItem(c.customerName), new QStandardItem(c.customerId)});
    });
}

void Tmain::showCallerIdStatus(const QString& text)
{
    // Shares status panel 1 with the board's background notices: whichever writes last is what
    // shows.
    statusPanels_[1]->setText(text);
}

} // namespace fd
