#pragma once
// Operators and their rights: the steps behind "用户设置", "操作员添加" and
// "修改密码". Passwords are stored as Argon2id hashes; the last operator who
// holds "权限管理" keeps it, or nobody could manage operators again.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace fd {
class Db;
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

// The operator who works the settings window (until the session carries it).
struct Actor {
    QString name;
    std::array<QString, 9> rights;
    bool hasRight(int group, int n) const;
};

// A step's answer: empty when it was done, else the text to show. Nothing is
// written when a step refuses.
using Refusal = QString;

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

// Writes one group's string of `user`. Taking "权限管理" from its last holder is
// refused.
Refusal saveRights(Db& db, const Actor& actor, const QString& user, int group, const std::vector<bool>& ticked);

struct NewOperator {
    QString user;
    QString password;
    QString repeat;
    QString name; // 姓名
};
Refusal addOperator(Db& db, const Actor& actor, const NewOperator& op);

// Renames `user` to `newUser` and sets 姓名; the password stays.
Refusal renameOperator(Db& db, const Actor& actor, const QString& user, const QString& newUser, const QString& name);

struct OperatorDetails {
    QString user;
    QString name;
};
// 用户 and 姓名 for the editor; an empty user when there is no such operator.
OperatorDetails readOperator(Db& db, const QString& user);

// Deleting the last holder of "权限管理" is refused; the logged-in operator may
// be deleted (he keeps working until he logs out).
Refusal deleteOperator(Db& db, const Actor& actor, const QString& user);

struct PasswordChange {
    QString user; // the operator who is logged in
    QString oldPassword;
    QString newPassword;
    QString repeat;
};
Refusal changePassword(Db& db, const PasswordChange& change);

} // namespace fd::login
