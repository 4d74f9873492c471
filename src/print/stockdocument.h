#pragma once
// The printed purchase, return and loss document: an A4 sheet with the venue's
// name, the document's header and its lines, shown in the preview.
#include "common/money.h"
#include "document.h"
#include "printer.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace fd::print {

struct StockDocumentLine {
    QString item;
    Money quantity, unitCost, amount;
};

struct StockDocument {
    QString title;      // "采购进货单", "采购退货单", "库存报损单"
    QString venueName;
    QString number;     // 货单编号
    QDateTime date;     // 填表日期
    QString supplier;   // empty for a loss
    QString handler;    // 经手员工
    QString note;
    Money total;        // 应付货款 / 应收帐款 / 报损金额
    Money settled;      // 实付货款 / 实收帐款
    QString totalCaption, settledCaption; // empty settled caption: no such row
    std::vector<StockDocumentLine> lines;
};

Document stockDocumentLayout(const StockDocument& d);
JobOutcome printStockDocument(Printers& printers, const StockDocument& d);

} // namespace fd::print
