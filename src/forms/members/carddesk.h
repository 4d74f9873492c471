#pragma once
// What the member card windows get from the run: the venue database, the clock,
// the venue's name for the receipt, the printers and the administrator prompt.
#include "biz/members/customers.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QStandardItemModel;

namespace fd {

class Db;
class Tguadan_mima;

namespace print {
class Printers;
}

struct CardDesk {
    Db* db = nullptr;
    std::function<QDateTime()> clock; // null: the system clock
    QString venueName;
    print::Printers* printers = nullptr;
    Tguadan_mima* prompt = nullptr;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    members::Context context() const { return {*db, now()}; }
};

namespace members {

// Fills a grid's model: titles, then the rows (money without trailing zeros,
// dates without a time of midnight).
void fillModel(QStandardItemModel* model, const Grid& grid);

// A typed amount; nothing, after saying so, when the text is not a number.
std::optional<Money> amountOf(QWidget* parent, const QString& text, const QString& label);

} // namespace members
} // namespace fd
