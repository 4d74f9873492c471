#pragma once
// What the layouts need to know about the venue and its print switches, as
// plain values. The caller fills them from its session; nothing here reads a
// global, a settings file or the clock.
#include "common/paths.h"
#include "common/settings.h"

#include <QString>

namespace fd::print {

// The venue as the paper shows it (酒店设置).
struct Venue {
    QString name;          // 酒店名称: receipt and ticket titles
    QString phone;         // 酒店电话: first footer line
    QString address;       // 酒店地址: second footer line
    QString footer3;       // 脚注3
    double leftMarginMm = 0; // 页面左边距: the receipt's left margin (may be negative)
};

// The sz.ini print switches: the numbers in their stored words (a width
// without a layout takes the nearest one, with a note), the rest typed.
struct PrintSettings {
    QString receiptWidth = QStringLiteral("120");   // 打印幅面
    QString receiptCopies = QStringLiteral("1");    // 打印份数
    PrintOutput printAfterOpening = PrintOutput::Preview; // 开单后打印
    PrintLayout dineInPrintMode = PrintLayout::BuiltIn;  // 堂食打印模式
    PrintLayout takeoutPrintMode = PrintLayout::BuiltIn; // 外卖打印模式
    ReportStyle customReportStyle = ReportStyle::Plain;  // 默认自定义打印报表样式
    QString receiptRowHeight = QStringLiteral("22"); // 主项数据高度
    bool takeoutCustomerSlip = true; // 外卖客户小票
    bool takeoutFinanceSlip = true;  // 外卖财务小票
    bool takeoutKitchenSlip = true;  // 外卖后厨小票
    QString takeoutCustomerPrinter; // 外卖客户打印机
    QString takeoutKitchenPrinter;  // 外卖后厨打印机
    QString receiptPrinter;         // 收银打印机 (empty: the default printer)
    QString kitchenTicketWidth = QStringLiteral("76"); // 后厨打印幅面
    QString kitchenCopies = QStringLiteral("1");       // 后厨打印份数
    QString dateFormat = QStringLiteral("yyyy-MM-dd"); // the venue's date style
};

struct Setup {
    Venue venue;
    PrintSettings settings;
    ProgramFolder folder; // where the venue's templates are
};

} // namespace fd::print
