#pragma once
// The sold-out windows: "菜品估清" for one item, and the two lists whose
// 当前库存 column is edited in place (every non-stock item; every ingredient).
#include "common/money.h"

#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

class TFcaipin_guqing : public QDialog {
    Q_OBJECT
public:
    TFcaipin_guqing(Session& session, const QString& itemName, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QLabel* Label1; // the item's name
    QLabel* Label2; // 当前数量
    QLineEdit* Edit1; // 估清数量
    QPushButton* Button1;
    QPushButton* Button2;
};

struct SoldOutRow {
    qlonglong id;
    QString name, code, category, flag;
    Money count;
};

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
    void showRows(const std::vector<SoldOutRow>& rows);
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

class TFquanpin_guqing : public SoldOutList {
    Q_OBJECT
public:
    explicit TFquanpin_guqing(Session& session, QWidget* parent = nullptr);

protected:
    void reload() override;
    void uniform(Money count) override;
};

class TFpeiliao_guqing : public SoldOutList {
    Q_OBJECT
public:
    explicit TFpeiliao_guqing(Session& session, QWidget* parent = nullptr);

protected:
    void reload() override;
    void uniform(Money count) override;
};

} // namespace fd
