#pragma once
// The line grid of a document being entered ("已选商品"): one row per line of
// the workstation's editing table; 单位成本 and 数量 are typed in the grid,
// each change is posted and the amount follows.
#include "biz/inventory/documents.h"

#include <QTableWidget>

namespace fd {

class Session;

class LinesGrid : public QTableWidget {
    Q_OBJECT
public:
    LinesGrid(Session& session, inventory::DocKind kind, QWidget* parent, const char* name);

    void reload();
    // Appends a line and selects it.
    void add(const inventory::DocLine& line);
    void removeCurrent();
    std::vector<inventory::DocLine> lines() const { return lines_; }
    // Types a value into a cell as the operator would (tests).
    void type(int row, int column, const QString& text);

signals:
    // After every post: select sum(金额) of the editing table.
    void totalChanged(Money total);

private:
    void cellEdited(int row, int column);

    Session& session_;
    inventory::DocKind kind_;
    std::vector<inventory::DocLine> lines_;
    QList<qlonglong> ids_;
};

} // namespace fd
