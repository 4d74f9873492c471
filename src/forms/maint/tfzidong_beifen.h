#pragma once
// "数据自动备份": whether the program copies the venue database when it
// closes, and into which folder.
#include "forms/common/widgetsfwd.h"

#include <QDialog>
#include <functional>

namespace fd {

class Session;

class TFzidong_beifen : public QDialog {
    Q_OBJECT
public:
    explicit TFzidong_beifen(Session& session, QWidget* parent = nullptr);

    void Button1Click(); // 选择
    void Button2Click(); // 确定

protected:
    void showEvent(QShowEvent* event) override;
    // The folder browser. Empty: cancelled.
    virtual QString pickFolder(const QString& title, const QString& current);

private:
    Session& session_;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

} // namespace fd
