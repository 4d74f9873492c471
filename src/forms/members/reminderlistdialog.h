#pragma once
// What the reminder lists share: a read-only grid filled every time it is shown.
#include "biz/members/customers.h"

#include <QDialog>

class QShowEvent;
class QStandardItemModel;
class QTableView;

namespace fd {

class Session;

// A read-only grid of rows read again on every show.
class ReminderListDialog : public QDialog {
    Q_OBJECT
public:
    void reload();
    int rowCount() const;

protected:
    ReminderListDialog(Session& session, const char* objectName, const QString& title, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    virtual members::Grid rows() = 0;

    Session& session_;
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

} // namespace fd
