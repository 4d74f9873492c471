#pragma once
// "续交押金": more deposit for an occupied table, or (negative) some paid back.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace fd {

class Session;

class TFxujiao_yajin : public QDialog {
    Q_OBJECT
public:
    explicit TFxujiao_yajin(Session& session, QWidget* parent = nullptr);
    void prepare(const QString& tableNo);

public slots:
    void Button1Click(); // 确定, also Enter in the amount

signals:
    void depositChanged();

private:
    Session& session_;
    QLabel* Label2;
    QLineEdit* Edit1;
};

} // namespace fd
