#pragma once
// The data behind the table board: areas, the items of one page, the open total,
// the reservation slots and a table's details. A page, or the whole venue, is
// read with one statement rather than one per table, so a large venue
// refreshes at once.
#include "common/money.h"
#include "common/settings.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace fd {
class Db;
}

namespace fd::board {

// Icon indices of both icon sets.
enum Icon { IconFree = 0, IconReserved = 1, IconOccupied = 2, IconDirty = 20, IconOutOfService = 21, IconNone = -1 };

int iconForState(const QString& state);

struct Item {
    QString caption;
    int icon = IconNone;
    QString state;   // the state word shown
    QString storedState; // 使用状态 as stored (a reserved free table shows 预定)
    QString mainTag; // 主牌
    QString tableNo; // 手牌号, the key the handlers use
};

// The slot texts for the rule: the new rule reads 预定时间段.
QStringList slotTexts(Db& db, SlotRule rule);
// The index of the slot that holds `now` (start <= now <= end, compared at
// whole seconds, so the last second of a slot belongs to it); 0 when none.
int currentSlotIndex(Db& db, SlotRule rule, const QTime& now);
// The index among given slot texts of "名称:hh:mm:ss-hh:mm:ss" items (rule "新").
int currentSlotIndex(const QStringList& newRuleSlots, const QTime& now);

// A total as a board caption shows it: grouped thousands, no trailing zeros
// ("12,345.5").
QString captionAmount(const Money& amount);
// Table numbers in natural order: digit runs by value ("A2" before "A10"),
// other text by GBK bytes.
int naturalCompare(QStringView a, QStringView b);

// Areas in id order (each area is one page; the board shows the first ten).
QStringList areas(Db& db);
// Every table number, in natural order.
QStringList tableNumbers(Db& db);
// "未结帐金额" of the status bar: open lines of known tables only.
Money unsettledTotal(Db& db);

struct PageQuery {
    QString area;
    bool reservationView = false;
    QDate boardDate;
    QString slotText;
    BoardSortOrder sortOrder = BoardSortOrder::ByTable;
};
// One table with what its board item needs.
struct TableEntry {
    QString tableNo;
    QString state;   // 使用状态
    QString mainTag; // 主牌
    Money total;     // its open lines
    bool reserved = false; // for the board's date and slot
};
// Every table of the venue with its open total and reservation, read in one
// statement for a refresh of every page.
struct Snapshot {
    QHash<QString, std::vector<TableEntry>> areas; // by 包房区域, each in id order
    Money unsettled; // unsettledTotal, read in the same pass
    // The bills of two or more occupied tables (opened together or merged), by
    // 主牌, with the open total they are settled for.
    QHash<QString, Money> groups;
};
Snapshot loadSnapshot(Db& db, const QDate& boardDate, const QString& slotText);
// One page; without a snapshot its tables are read for the area alone. A bill of
// several tables shows as one: its main table's caption carries the bill's
// total, each other table names its main ("A3→A1").
std::vector<Item> fillPage(Db& db, const PageQuery& query, const Snapshot* snapshot = nullptr);

struct Reservation {
    QString guestName;
    QString guestPhone;
    QString guests;
    QString arrival;
    QString holdUntil;
    QString note;
};
std::optional<Reservation> findReservation(Db& db, const QString& tableNo, const QDate& date, const QString& slotText);

struct TableRow {
    QString tableNo;
    QString name;
    QString area;
    QString state;
    QString mainTag;
    QDateTime arrival;
    QString guests;
    QString note;
};
std::optional<TableRow> readTable(Db& db, const QString& tableNo);
// The area's 计时标准 (empty when it has none).
QString areaTimeRate(Db& db, const QString& area);
Money tableTotal(Db& db, const QString& tableNo);

// The bill an occupied table is part of: its main table, every table of it in
// natural order, and the open total it is settled for (its rows by 主牌).
struct BillGroup {
    QString mainTag;
    QStringList tables;
    Money total;
    bool shared() const { return tables.size() > 1; }
};
BillGroup billGroup(Db& db, const QString& tableNo);
// "已用时间：2小时5分钟" (fractions of minutes cut off).
QString elapsedText(const QDateTime& arrival, const QDateTime& now);

} // namespace fd::board
