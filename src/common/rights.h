#pragma once
// Rights strings: one "0"/"1" per command of a rights group.
#include <QString>
#include <array>

namespace fd {

// The all-rights value the system writes for an operator without rights.
inline constexpr char16_t AllRights[] = u"1111111111111111111111111111111111";

// Right n (from 1) of a rights string. An empty string means every right;
// otherwise only a "1" grants, and a string too short for n grants nothing.
bool rightHeld(const QString& rights, int n);

// The logged-in operator: name and the rights strings of groups 1..9.
struct Operator {
    QString name;
    std::array<QString, 9> rights;
    // Does the operator hold right n of group k (both from 1)?
    bool hasRight(int group, int n) const;
};

} // namespace fd
