#pragma once
// The venue's lists the ordering and checkout windows choose from: technicians
// (服务员列表) and return reasons (退菜原因, edited on their own window).
#include <QString>
#include <QStringList>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::dinein {

struct Technician {
    QString name;  // 姓名
    QString sex;   // 性别
    QString title; // 职称
    QString state; // 状态
};
std::vector<Technician> technicians(Db& db);
QStringList technicianNames(Db& db);

struct ReturnReason {
    QString number; // 退菜编号
    QString text;   // 退菜原因
};
// Every stored reason, in the order they were entered.
std::vector<ReturnReason> returnReasonList(Db& db);
// Replaces the list in one transaction; rows with an empty reason are left out.
void saveReturnReasons(Session& session, const std::vector<ReturnReason>& reasons);
void deleteReturnReason(Session& session, const QString& text);

} // namespace fd::dinein
