#pragma once
// One table ("单个增加", "修改餐台") and a range of tables ("批量增加").

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace fd {

class Session;

class Tshoupai_add : public QDialog {
    Q_OBJECT
public:
    // `id` 0: a new table.
    Tshoupai_add(Session& session, qlonglong id, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    qlonglong id_;
    QLineEdit* Edit1;     // 手牌号
    QComboBox* ComboBox1; // 包房区域
    QLineEdit* Edit2;     // 名称
    QPushButton* Button1;
    QPushButton* Button2;
};

class Tshoupai_piliang : public QDialog {
    Q_OBJECT
public:
    explicit Tshoupai_piliang(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

private:
    Session& session_;
    QLineEdit* Edit1; // prefix
    QLineEdit* Edit2; // from
    QLineEdit* Edit3; // to
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
