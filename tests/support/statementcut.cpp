/*
 * Hooks each statement on the connection, counting those inside transactions, and throws DbError
 * at the failAt-th; the destructor unhooks.
 */
#include "statementcut.h"

namespace fdtest {

FailAtStatement::FailAtStatement(fd::Db& db, int failAt, QString text)
    : db_(db), failAt_(failAt), text_(std::move(text))
{
    db_.setStatementHook([this] {
        if (!db_.inTransaction() || ++statements_ != failAt_)
            return;
        cut_ = true;
        throw fd::DbError(text_);
    });
}

FailAtStatement::~FailAtStatement() { db_.setStatementHook({}); }

} // namespace fdtest
