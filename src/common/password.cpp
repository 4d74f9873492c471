/*
 * Hashes and checks passwords in libsodium's Argon2id string format. checkPassword also accepts a
 * stored value that is not such a hash by comparing it directly, and it asks for a rehash only
 * when that comparison succeeds.
 */
#include "password.h"

#include <sodium.h>
#include <stdexcept>

namespace fd {

namespace {
void ensureSodium()
{
    // The static initialiser runs sodium_init once per process.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}
} // namespace

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // crypto_pwhash_str writes a NUL-terminated ASCII string, which fromLatin1 reads up to the
    // terminator.
    return QString::fromLatin1(out);
}

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    if (!isPasswordHash(stored))
        return {stored == typed, stored == typed};
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    return {ok, false};
}

} // namespace fd
