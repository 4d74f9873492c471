#pragma once
// Cutting a step between two of its statements, to prove that what it writes
// is all-or-nothing.
#include "data/database.h"

#include <QString>

namespace fdtest {

// While it lives, the `failAt`-th statement the connection runs inside a
// transaction is followed by a DbError carrying `text`, as if the disk or the
// server failed right there; 0 never fails and only counts.
class FailAtStatement {
public:
    FailAtStatement(fd::Db& db, int failAt, QString text = QStringLiteral("磁盘已满"));
    ~FailAtStatement();
    FailAtStatement(const FailAtStatement&) = delete;
    FailAtStatement& operator=(const FailAtStatement&) = delete;

    // Whether the failure was thrown: the step ran that far.
    bool cut() const { return cut_; }
    // Statements counted inside transactions so far.
    int statements() const { return statements_; }

private:
    fd::Db& db_;
    int failAt_;
    QString text_;
    int statements_ = 0;
    bool cut_ = false;
};

} // namespace fdtest
