#pragma once
// "提成设置": the commissions of one item per staff grade.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

class TFticheng_shezhi : public QDialog {
    Q_OBJECT
public:
    // The commissions of one item per staff grade ("提成设置").
    TFticheng_shezhi(Session& session, const QString& item, const QString& price, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // ">"
    void Button2Click(); // "<"

private:
    void reload();

    Session& session_;
    QString item_;
    QComboBox* ComboBox1; // grade
    QLineEdit* Edit1; // 轮单提成
    QLineEdit* Edit2; // 点单提成
    QTableWidget* DBGrid1;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
