#include "common/password.h"
#include "common/rights.h"

#include <gtest/gtest.h>

namespace {

TEST(Rights, EmptyGrantsAllOtherwiseOnlyOne)
{
    const struct { const char* rights; int n; bool held; } cases[] = {
        {"", 1, true},     {"", 34, true},    {"0111", 1, false}, {"0111", 2, true},
        {"0111", 4, true}, {"0111", 5, false}, // a short string grants nothing past its end
        {"1x11", 2, false}, {"1", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fd::rightHeld(QString::fromLatin1(c.rights), c.n), c.held) << c.rights << " " << c.n;

    fd::Operator state;
    state.rights[1] = QStringLiteral("10");
    EXPECT_TRUE(state.hasRight(2, 1));
    EXPECT_FALSE(state.hasRight(2, 2));
    EXPECT_TRUE(state.hasRight(3, 7)); // empty group
    EXPECT_FALSE(state.hasRight(10, 1));
}

TEST(Passwords, HashedComparedExactlyAsTyped)
{
    const QString hash = fd::hashPassword(QStringLiteral("密码 1a"));
    EXPECT_TRUE(fd::isPasswordHash(hash));
    // The stored text never holds the password itself (a short piece may turn up in the
    // random salt or digest by chance, so the whole of it is what is checked).
    EXPECT_FALSE(hash.contains(QStringLiteral("密码 1a")));
    EXPECT_TRUE(fd::checkPassword(hash, QStringLiteral("密码 1a")).ok);
    EXPECT_FALSE(fd::checkPassword(hash, QStringLiteral("密码 1a ")).ok);
    EXPECT_FALSE(fd::checkPassword(hash, QStringLiteral("密码 1A")).ok);
    // A value stored before hashing matches once as plain text and asks to be rewritten.
    const fd::PasswordCheck legacy = fd::checkPassword(QStringLiteral("123"), QStringLiteral("123"));
    EXPECT_TRUE(legacy.ok);
    EXPECT_TRUE(legacy.needsRehash);
    EXPECT_FALSE(fd::checkPassword(QStringLiteral("123"), QStringLiteral("123 ")).ok);
    EXPECT_FALSE(fd::checkPassword(QString(), QStringLiteral("x")).ok);
}

} // namespace
