#pragma once
// Kitchen tickets on the two built-in ticket layouts, and the custom one-dish
// ticket templates. Which rows make a ticket is the ordering's business; this
// prints one ticket.
#include "common/money.h"
#include "context.h"
#include "document.h"
#include "printer.h"
#include "template.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace fd::print {

inline constexpr char16_t SingleDishTemplate[] = u"后厨一菜一单";
inline constexpr char16_t SingleDishTemplate58[] = u"后厨一菜一单58";

struct KitchenRow {
    QString item;    // 消费项目
    Money quantity;  // 消费数量
    QString taste;   // 口味
};

struct KitchenTicket {
    QString table;
    QString type;     // "点菜", "退菜", "催菜", "叫起"
    QString printer;  // the rows' kitchen printer (打印机)
    std::vector<KitchenRow> rows;
    QDateTime printedAt; // the time on the ticket
};

// "点菜餐台:8,菜品:鱼,份：1" from the first row; a hurry or hold ticket is named
// after its type ("催菜餐台:", "叫起餐台:"), a return like an order.
QString kitchenJobName(const KitchenTicket& ticket);

// The built-in ticket widths.
QStringList kitchenWidths();
// The built-in layout of a ticket width ("58", "76"); nothing for other widths.
std::optional<Document> kitchenDocument(const KitchenTicket& ticket, const QString& width);

// Prints the ticket on its printer at [后厨打印幅面] with [后厨打印份数] copies,
// directly. A printer that is not installed: Missing, and the default printer.
// A width without a layout prints on the nearest one, with a note.
// `document` receives what was printed (to keep it when it did not reach its printer).
Outcome printKitchenTicket(const KitchenTicket& ticket, const PrintSettings& settings, Printers& printers,
                           Document* document = nullptr);

} // namespace fd::print
