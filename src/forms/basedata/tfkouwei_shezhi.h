#pragma once
// "口味设置": the tastes offered when ordering.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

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

} // namespace fd
