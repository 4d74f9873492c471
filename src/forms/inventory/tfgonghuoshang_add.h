#pragma once
// "供货商编辑": one supplier's fields; "确定" saves, "取消" and closing cancel.
#include "biz/inventory/queries.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fd {

class Session;

class TFgonghuoshang_add : public QDialog {
    Q_OBJECT
public:
    // `supplier.id` 0: a new supplier.
    TFgonghuoshang_add(Session& session, const inventory::Supplier& supplier, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 确定

public:
    QLineEdit* Edit1; // 单位编号
    QLineEdit* Edit2; // 单位全称
    QLineEdit* Edit3; // 联系人
    QLineEdit* Edit4; // 联系电话
    QLineEdit* Edit5; // 联系地址
    QLineEdit* Edit6; // 备注
    QPushButton* Button1;

private:
    Session& session_;
    qlonglong id_;
};

} // namespace fd
