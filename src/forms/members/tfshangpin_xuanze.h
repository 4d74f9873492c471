#pragma once
// "商品选择": the item chooser of the stored-goods editor.

#include <QDialog>

class QStandardItemModel;
class QTableView;

namespace fd {

class Session;

// "商品选择": the items whose initials contain the search text.
class TFshangpin_xuanze : public QDialog {
    Q_OBJECT
public:
    TFshangpin_xuanze(Session& session, const QString& search, QWidget* parent = nullptr);
    QString chosen() const;
    void DBGrid1DblClick();

private:
    QTableView* DBGrid1;
    QStandardItemModel* model_;
};

} // namespace fd
