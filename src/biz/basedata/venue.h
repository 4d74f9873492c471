#pragma once
// The venue's own rows: 酒店设置 (receipt header and footers, left margin, the
// advanced management password), 库存减少模式, member-card types and the
// reservation time slots.
#include "common/money.h"
#include "common/result.h"

#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace fd {
class Session;
}

namespace fd::basedata {

struct VenueDetails {
    QString name, phone, address, footer3; // 酒店名称, 酒店电话, 酒店地址, 脚注3
    int leftMargin = 0;                    // 页面左边距, millimetres, may be negative
};
VenueDetails venueDetails(Session& s);
void saveVenueDetails(Session& s, const VenueDetails& d);

// The first start of a database without operators: the first operator (every
// right), the venue's name, phone and address for its receipts, and the sample
// venue when asked for (a name typed replaces the sample's). Refused: no
// operator name, passwords that differ, no venue name unless the sample brings
// one, an operator created meanwhile by another workstation. One transaction.
struct FirstStart {
    QString user, password, repeated;
    QString venueName, venuePhone, venueAddress;
    bool loadSample = false;
};
Result<void> startVenue(Session& s, const FirstStart& req);

struct StockMode {
    QString mode;          // 模式 "点单"/"结帐"
    bool allowNegative = false; // 允许负数
};
StockMode stockMode(Session& s);
Result<void> setStockDecrease(Session& s, const QString& mode);
void setAllowNegative(Session& s, bool allow);

// The advanced management password is stored as a hash and compared in the
// program; a value stored before hashing is still accepted.
struct PasswordChange {
    QString oldPassword, newPassword, repeated;
};
Result<void> changeAdminPassword(Session& s, const PasswordChange& c);

struct CardType {
    QString name;        // 会员卡类型
    QString description; // 描述
    Money discount;      // 折扣率
    Money commission;    // 提成
};
std::vector<CardType> cardTypes(Session& s);
Result<void> saveCardType(Session& s, const QString& original, const CardType& t);
void deleteCardType(Session& s, const QString& name);

struct Slot {
    qlonglong no = 0; // 编号
    QString name;     // 时段名称
    QTime start, end;
};
std::vector<Slot> reservationSlots(Session& s);
Result<void> saveSlot(Session& s, const Slot& slot); // no 0: a new slot
void deleteSlot(Session& s, qlonglong no);

} // namespace fd::basedata
