#pragma once
// First run: a database without any operator asks for the first one, and for
// the venue's name, phone and address that its receipts carry.
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace fd {

class Session;

class TFshouci_denglu : public QDialog {
    Q_OBJECT
public:
    explicit TFshouci_denglu(Session& session, QWidget* parent = nullptr);
    QString userName() const;

public slots:
    // Creates the operator and names the venue; stays open on a refusal.
    void BitBtn1Click();

private:
    Session& session_;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4; // 酒店名称
    QLineEdit* Edit5; // 酒店电话
    QLineEdit* Edit6; // 酒店地址
    QCheckBox* CheckBox1;
};

} // namespace fd
