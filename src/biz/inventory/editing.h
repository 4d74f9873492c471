#pragma once
// The lines of the document being entered, kept in the workstation's own
// database (bendi.db), so two stations entering documents never touch each
// other's lines. Opening an entry window empties its table.
#include "common/money.h"
#include "common/result.h"
#include "documents.h"

#include <QString>
#include <vector>

namespace fd {
class Session;
}

namespace fd::inventory {

struct EditingLine {
    qlonglong id = 0; // 编号
    DocLine line;
};

void clearEditing(Session& s, DocKind kind);
std::vector<EditingLine> editingLines(Session& s, DocKind kind);
// Appends a line; its amount is quantity x cost.
qlonglong addEditingLine(Session& s, DocKind kind, const DocLine& line);
// Posts typed cost and quantity; the amount follows.
void updateEditingLine(Session& s, DocKind kind, qlonglong id, Money unitCost, Money quantity);
void removeEditingLine(Session& s, DocKind kind, qlonglong id);
// select sum(金额): the amount shown under the lines.
Money editingTotal(Session& s, DocKind kind);

} // namespace fd::inventory
