#pragma once
// "数据初始化": wipes the ticked groups of business data after the
// initialisation password and a confirmation.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFshujv_chushihua : public QDialog {
    Q_OBJECT
public:
    explicit TFshujv_chushihua(Session& session, QWidget* parent = nullptr);
    void Button1Click(); // 初始化

signals:
    // Data were wiped: the board and lists on screen are stale.
    void initialised();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QLineEdit* Edit1;
    QCheckBox* CheckBox[7];
    QCheckBox* CheckBox8; // 审计日志: kept unless ticked
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace fd
