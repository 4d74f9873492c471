#pragma once
// Wiping chosen groups of business data, for a venue that starts afresh or
// clears its trial bookings.
#include "common/result.h"

#include <QList>
#include <QString>

namespace fd {
class Session;
}

namespace fd::maint {

// The groups of the initialisation window, in the order they are cleared.
enum class DataGroup {
    Tables,        // 餐台信息
    StockAndShift, // 库存及交班数据
    Customers,     // 客户数据
    Items,         // 菜品数据 (the room-charge item stays)
    DineIn,        // 堂食数据
    Takeout,       // 外卖数据
    OtherIncome,   // 其他收支数据
};
QString dataGroupCaption(DataGroup group);
inline constexpr DataGroup AllDataGroups[] = {DataGroup::Tables,  DataGroup::StockAndShift, DataGroup::Customers,
                                              DataGroup::Items,   DataGroup::DineIn,        DataGroup::Takeout,
                                              DataGroup::OtherIncome};

struct InitialiseRequest {
    QString password;
    QList<DataGroup> groups;
    // The audit journal and chain are kept unless the owner ticks "审计日志";
    // either way the clearing itself is the first row after it.
    bool clearJournal = false;
};

// Refused with "初始化密码错误" unless it is the password of kf.ini
// ([初始化密码] 值, "540615" when absent).
Result<void> checkInitPassword(const Session& s, const QString& password);

// Clears every chosen group in one transaction: all of them or, when any
// statement fails, none (the DbError reaches the caller). The password is
// checked again here.
Result<void> initialiseData(Session& s, const InitialiseRequest& r);

} // namespace fd::maint
