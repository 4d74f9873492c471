#pragma once
// "配送员管理": one delivery person's name and phone.
#include "biz/takeout/desk.h"

#include <QDialog>

class QLineEdit;

namespace fd {

class Session;

// Controls (objectName): Edit1 员工姓名, Edit2 联系电话, Button1 确定, Button2 取消.
class Tpeisongyuan_add : public QDialog {
    Q_OBJECT
public:
    Tpeisongyuan_add(Session& session, const takeout::Courier& courier, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    void Button1Click(); // 确定: saves and closes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    takeout::Courier courier_;
};

} // namespace fd
