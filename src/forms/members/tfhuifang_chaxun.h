#pragma once
// "回访查询": the log of calls to members.
#include "biz/members/followups.h"
#include "logquerydialog.h"

class QShowEvent;

namespace fd {

class Session;

// The log query with CheckBox2 回访人员 (ComboBox1, the staff) and CheckBox3 被访客户
// (Edit1).
class TFhuifang_chaxun : public LogQueryDialog {
    Q_OBJECT
public:
    explicit TFhuifang_chaxun(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    members::Grid rows() override;
};

} // namespace fd
