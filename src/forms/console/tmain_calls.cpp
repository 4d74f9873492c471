// The console's call panel "来电信息".
#include "biz/phone/calllog.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "tmain.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace fd {

void Tmain::reloadCalls()
{
    if (!session_.connected())
        return;
    ui::guarded(this, [&] {
        const std::vector<phone::CallRow> calls = phone::todaysCalls(session_);
        callModel_->setRowCount(0);
        for (const phone::CallRow& c : calls)
            callModel_->appendRow({new QStandardItem(c.number), new QStandardItem(c.address),
                                   new QStandardItem(c.time.toString(QStringLiteral("HH:mm:ss"))),
                                   new QStandardItem(c.customerName), new QStandardItem(c.customerId)});
    });
}

void Tmain::showCallerIdStatus(const QString& text)
{
    statusPanels_[1]->setText(text);
}

} // namespace fd
