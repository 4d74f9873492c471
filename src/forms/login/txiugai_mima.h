#pragma once
// "修改密码": the logged-in operator changes his own password, giving the old one.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Txiugai_mima : public QDialog {
    Q_OBJECT
public:
    explicit Txiugai_mima(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
};

} // namespace fd
