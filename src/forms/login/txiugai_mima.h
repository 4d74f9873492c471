#pragma once
// "修改密码": the logged-in operator changes his own password, giving the old one.
#include <QDialog>

class QLineEdit;

namespace fd {

class Db;

class Txiugai_mima : public QDialog {
    Q_OBJECT
public:
    // `user`: the operator who is logged in.
    Txiugai_mima(Db& db, const QString& user, QWidget* parent = nullptr);

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Db& db_;
    QString user_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
};

} // namespace fd
