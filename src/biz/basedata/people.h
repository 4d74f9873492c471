#pragma once
// The people and options that ordering and checkout refer to: staff (服务员列表)
// with their grades, tastes (口味) and the commission of an item per grade
// (服务项目提成).
#include "common/money.h"
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace fd {
class Session;
}

namespace fd::basedata {

// ---- staff ----

struct Staff {
    qlonglong id = 0;
    QString name;   // 姓名
    QString sex;    // 性别 "女"/"男"
    QString duty;   // 职务
    QString grade;  // 职称: a 技师称号
    QDate birthday; // 生日
    QString state;  // 状态 "闲"/"忙"
    QDateTime since; // 开始时间, when busy
};
// Staff with no state become idle first; `name` filters with like.
std::vector<Staff> staff(Session& s, const QString& name = {});
QStringList grades(Session& s);
// Adds (id 0) or rewrites a staff row; a new person starts idle.
Result<void> saveStaff(Session& s, const Staff& person);
void deleteStaff(Session& s, qlonglong id);
// "闲" clears the start time, "忙" stamps the session's now; any other word is refused.
Result<void> setStaffState(Session& s, const QString& name, const QString& state);

// ---- tastes ----

struct Taste {
    qlonglong no = 0; // 口味编号
    QString text;     // 口味
};
std::vector<Taste> tastes(Session& s);
// Adds a taste under the next number.
Result<void> addTaste(Session& s, const QString& text);
Result<void> updateTaste(Session& s, qlonglong no, const QString& text);
void deleteTaste(Session& s, qlonglong no);

// ---- item commissions ----

struct Commission {
    qlonglong id = 0;
    QString item;  // 项目名称
    QString grade; // 技师类型
    Money byTurn;  // 提成 ("轮单提成")
    Money byRequest; // 点单提成
};
std::vector<Commission> commissions(Session& s, const QString& item);
Result<void> addCommission(Session& s, const Commission& c);
void deleteCommission(Session& s, qlonglong id);

} // namespace fd::basedata
