#pragma once
// The delivery staff list "配送员列表".
#include "biz/takeout/desk.h"

#include <QDialog>
#include <vector>

class QStandardItemModel;
class QTableView;

namespace fd {

class Session;

// Controls (objectName): DBGrid1 the staff, Button1 新建, Button2 修改, Button3 删除,
// Button4 退出.
class Tpeisongyuan_list : public QDialog {
    Q_OBJECT
public:
    explicit Tpeisongyuan_list(Session& session, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    void Button1Click(); // 新建
    void Button2Click(); // 修改
    void Button3Click(); // 删除
    void reload();
    const std::vector<takeout::Courier>& couriers() const { return couriers_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The edit window of one courier, modal.
    virtual void edit(const takeout::Courier& c);

private:
    void openEditor(const takeout::Courier& c);
    Session& session_;
    QStandardItemModel* model_;
    std::vector<takeout::Courier> couriers_;
};

} // namespace fd
