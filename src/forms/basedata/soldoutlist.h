#pragma once
// What the two sold-out lists share: the grid whose 当前库存 column is edited
// in place, "统一估清", the export and the counts written on leaving.
#include "biz/basedata/items.h"
#include "common/money.h"

#include <vector>

#include <QDialog>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

// The grid both list windows share.
class SoldOutList : public QDialog {
    Q_OBJECT
public:
    // The rows shown, as the grid holds them (name, code, count).
    QList<QStringList> rows() const;
    // Writes the counts typed in the grid (also done when the window closes).
    bool post();
    // The grid to a spreadsheet file, as "导出到EXCEL" does after its save dialog.
    void exportTo(const QString& path);

public slots:
    void Button1Click(); // 统一估清
    void Button2Click(); // 导出到EXCEL

protected:
    SoldOutList(Session& session, const QString& caption, const QString& sheetCaption, QWidget* parent);
    virtual void reload() = 0;
    virtual void uniform(Money count) = 0;
    void showRows(const std::vector<basedata::Item>& items);
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;

    Session& session_;
    QString sheetCaption_;
    QTableWidget* DBGrid1;
    QLineEdit* Edit1; // 统一估清值
    QLineEdit* Edit2; // search
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

} // namespace fd
