#pragma once
// Operator and administrator passwords are kept as Argon2id hashes and compared
// in the program, exactly as typed.
#include <QString>

namespace fd {

QString hashPassword(const QString& password);

struct PasswordCheck {
    bool ok = false;
    bool needsRehash = false; // a value stored before hashing: rewrite it hashed
};

PasswordCheck checkPassword(const QString& stored, const QString& typed);
bool isPasswordHash(const QString& stored);

} // namespace fd
