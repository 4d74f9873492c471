#pragma once
// "预定": reserves one table for a date and a slot, for a known customer or a
// new guest.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class Tyuding : public QDialog {
    Q_OBJECT
public:
    Tyuding(Session& session, const QString& tableNo, QWidget* parent = nullptr);

    // A customer chosen in the customer list.
    void setCustomer(const QString& number, const QString& name, const QString& phone);

signals:
    void reserved(const QString& tableNo);
    // "选择老客户": the opener shows the customer list as a chooser and hands
    // the chosen customer back through setCustomer().
    void customerPickRequested();

public slots:
    void Button1Click(); // 确定
    void Button3Click(); // 选择老客户
    void Button4Click(); // 清空客户

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    QString tableNo_;
    QLabel* Label10;
    QLabel* Label11;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QDateEdit* dp1;
    QTimeEdit* dp2;
    QDateEdit* dp3;
    QTimeEdit* dp4;
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox1;
    QLabel* Label14;
    QList<QWidget*> enterChain_;
};

} // namespace fd
