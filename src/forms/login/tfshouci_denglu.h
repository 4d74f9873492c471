#pragma once
// First run: a database without any operator asks for the first one.
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace fd {

class TFshouci_denglu : public QDialog {
    Q_OBJECT
public:
    explicit TFshouci_denglu(QWidget* parent = nullptr);
    QString userName() const;
    QString password() const;
    bool loadSample() const;

public slots:
    void BitBtn1Click();

private:
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QCheckBox* CheckBox1;
};

} // namespace fd
