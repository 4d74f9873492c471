#pragma once
// Operators and their rights: the steps behind "用户设置", "操作员添加" and
// "修改密码". Passwords are stored as Argon2id hashes; the last operator who
// holds "权限管理" keeps it, or nobody could manage operators again.
#include "common/result.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace fd {
class Db;
class Session;
}

namespace fd::login {

// One rights group as the settings window shows it: the tree node's caption,
// the column of 登陆 and one check box per position.
struct RightGroup {
    QString node;    // "1. 基础设置"
    QString column;  // "right1"
    QStringList boxes;
};
// The nine groups, right1 .. right9.
const std::vector<RightGroup>& rightGroups();

// What a new operator holds in every rights column: nothing.
inline constexpr char16_t NoRights[] = u"0000000000000000000000000000000";

// 用户 of every operator, in table order.
QStringList operatorList(Db& db);
// right1 .. right9 of one operator as stored (empty strings when there is none).
std::array<QString, 9> storedRights(Db& db, const QString& user);

// The rights of `user` read again as the login reads them (an empty value
// counts as every right); nothing when the operator no longer exists.
std::optional<std::array<QString, 9>> reloadRights(Db& db, const QString& user);

// A group's string from its boxes: "1" ticked, "0" not, exactly one per box.
QString rightsString(const std::vector<bool>& ticked);
// The boxes of a group ticked from a stored string (positions beyond its end
// stay unticked).
std::vector<bool> tickedBoxes(const QString& stored, int boxes);

// The steps below need the right "权限管理" (right8 position 1) of the session's
// operator; each writes in one transaction or, refused, writes nothing.

struct RightsChange {
    QString user;
    int group = 0; // 1..9
    std::vector<bool> ticked;
};
// Writes one group's string of `user`. Taking "权限管理" from its last holder is
// refused.
Result<void> saveRights(Session& session, const RightsChange& change);

struct NewOperator {
    QString user;
    QString password;
    QString repeat;
    QString name; // 姓名
};
Result<void> addOperator(Session& session, const NewOperator& op);

struct Rename {
    QString user;
    QString newUser;
    QString name; // 姓名
};
// Renames the operator and sets 姓名; the password stays, and names recorded
// elsewhere (bills, handovers) keep the name they were written with.
Result<void> renameOperator(Session& session, const Rename& rename);

struct OperatorDetails {
    QString user;
    QString name;
};
// 用户 and 姓名 for the editor; an empty user when there is no such operator.
OperatorDetails readOperator(Db& db, const QString& user);

// Deleting the last holder of "权限管理" is refused; the logged-in operator may
// be deleted (he keeps working until he logs out).
Result<void> deleteOperator(Session& session, const QString& user);

// The logged-in operator's own password; the old one must match.
struct PasswordChange {
    QString oldPassword;
    QString newPassword;
    QString repeat;
};
Result<void> changePassword(Session& session, const PasswordChange& change);

} // namespace fd::login
