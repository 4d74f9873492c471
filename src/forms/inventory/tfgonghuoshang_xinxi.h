#pragma once
// "供货商信息": the supplier list with search, add, edit and delete.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFgonghuoshang_xinxi : public QDialog {
    Q_OBJECT
public:
    explicit TFgonghuoshang_xinxi(Session& session, QWidget* parent = nullptr);
    void reload();

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 添加
    void Button3Click(); // 修改
    void Button4Click(); // 删除

public:
    QLineEdit* Edit1;
    QTableWidget* DBGridEh1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;

private:
    void edit(qlonglong id);
    Session& session_;
};

} // namespace fd
