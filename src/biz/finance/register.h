#pragma once
// The income and expense register: money that comes in or goes out by hand
// (rent, utilities, sundry income), kept as 消费主表 rows with 录入类型
// "手工录入" so the business summaries count it with the bills; and the
// category lists of both directions.
#include "common/money.h"
#include "common/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::finance {

inline constexpr char16_t ManualEntry[] = u"手工录入";

enum class Direction { Income, Expense };

// The category and sub-category lists of a direction.
QStringList categories(Db& db, Direction d);
QStringList subCategories(Db& db, Direction d, const QString& category);
QStringList staffNames(Db& db);

enum class Filter { Both, Expense, Income };

struct EntryQuery {
    Filter direction = Filter::Both;
    std::optional<QString> category;   // "类型" ticked
    QString subText;                   // matched anywhere in 类型2 when not empty
    std::optional<std::pair<QDate, QDate>> dates; // "发生时间从" ticked
    std::optional<QString> remark;     // "备注" ticked: matched anywhere
};

struct EntryRow {
    qlonglong id = 0;
    QString type;       // 类型
    Money cash;         // 现金收取
    Money creditCard;   // 信用卡收取
    QDate date;         // 结帐日期
    QString subType;    // 类型2
    QString entryKind;  // 录入类型
    QString remark;     // 备注
    bool manual() const { return entryKind == QStringView(ManualEntry); }
};

// Every matching row of 消费主表, newest first: business rows too.
std::vector<EntryRow> findEntries(Db& db, const EntryQuery& query);

struct Entry {
    std::optional<qlonglong> id;  // the row edited; none for a new entry
    Direction direction = Direction::Income;
    QString category;             // 类型
    QString subCategory;          // 类型2
    std::optional<Money> amount;  // none: nothing typed
    QDate date;
    QString remark;
};

// The stored entry with its sub-category and remark; nothing when the row is
// gone or not a manual entry.
std::optional<Entry> loadEntry(Db& db, qlonglong id);

// The editor a row opens in: income when its 类型 is an income category,
// expense when an expense category, else by the sign of its amount.
Direction entryDirection(Db& db, const EntryRow& row);

// Stores a new entry (its id is returned) or the edited one. Refusals, with
// nothing written: "请选择资金名称", "请填写金额", "收入金额不能小于0",
// "支出金额请填写负数", and a row another workstation deleted.
Result<qlonglong> saveEntry(Session& session, const Entry& entry);

// Deletes a manual entry; business rows are refused.
Result<void> deleteEntry(Session& session, qlonglong id);

// The category lists ("自定义"). A sub-category belongs to its category;
// deleting a category deletes its sub-categories.
Result<void> addCategory(Db& db, Direction d, const QString& name);
Result<void> renameCategory(Db& db, Direction d, const QString& from, const QString& to);
void deleteCategory(Db& db, Direction d, const QString& name);
Result<void> addSubCategory(Db& db, Direction d, const QString& category, const QString& name);
Result<void> renameSubCategory(Db& db, Direction d, const QString& category, const QString& from, const QString& to);
void deleteSubCategory(Db& db, Direction d, const QString& category, const QString& name);

} // namespace fd::finance
