#pragma once
// "操作员添加": a new operator (name, password twice, full name) or, with the
// edited operator's 用户 as parameter, a rename and a new 姓名.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tcaozuoyuan_add : public QDialog {
    Q_OBJECT
public:
    // `user` empty: a new operator, with the password fields shown.
    Tcaozuoyuan_add(Session& session, const QString& user, QWidget* parent = nullptr);

    const QString& user() const { return user_; }

signals:
    void operatorRenamed(const QString& from, const QString& to);

public slots:
    void Button1Click();

private:
    Session& session_;
    QString user_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
};

} // namespace fd
