#pragma once
// "口味设置": the tastes offered when ordering.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

class Tfkouwei_shezhi : public QDialog {
    Q_OBJECT
public:
    explicit Tfkouwei_shezhi(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 添加
    void Button2Click(); // 保存
    void Button3Click(); // 删除

private:
    void reload();
    void setInserting(bool inserting);

    Session& session_;
    bool inserting_ = false;
    QTableWidget* DBGrid1;
    QLineEdit* Edit1; // 口味
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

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
