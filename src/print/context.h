#pragma once
// What the layouts need to know about the venue and its print switches, as
// plain values. The caller fills them from its session; nothing here reads a
// global, a settings file or the clock.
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

// The sz.ini print switches, in their stored words.
struct PrintSettings {
    QString receiptWidth = QStringLiteral("120");   // 打印幅面
    QString receiptCopies = QStringLiteral("1");    // 打印份数
    QString printAfterOpening = QStringLiteral("打印预览"); // 开单后打印
    QString dineInPrintMode = QStringLiteral("默认");  // 堂食打印模式
    QString takeoutPrintMode = QStringLiteral("默认"); // 外卖打印模式
    QString customReportStyle = QStringLiteral("普通样式"); // 默认自定义打印报表样式
    QString receiptRowHeight = QStringLiteral("22"); // 主项数据高度
    QString takeoutCustomerSlip;    // 外卖客户小票
    QString takeoutFinanceSlip;     // 外卖财务小票
    QString takeoutKitchenSlip;     // 外卖后厨小票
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
};

} // namespace fd::print
