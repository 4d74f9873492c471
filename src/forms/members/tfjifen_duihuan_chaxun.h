#pragma once
// "积分兑换查询": the log of points exchanged.
#include "biz/members/points.h"
#include "logquerydialog.h"

class QShowEvent;

namespace fd {

class Session;

// The log query with CheckBox2 客户姓名 (ComboBox1) and CheckBox3 兑换商品 (Edit1);
// the grid starts empty on every show.
class TFjifen_duihuan_chaxun : public LogQueryDialog {
    Q_OBJECT
public:
    explicit TFjifen_duihuan_chaxun(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    members::Grid rows() override;
};

} // namespace fd
