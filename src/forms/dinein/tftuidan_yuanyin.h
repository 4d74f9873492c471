#pragma once
// "退单原因": how much of a committed row is returned, and why.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace fd {

class Session;

class TFtuidan_yuanyin : public QDialog {
    Q_OBJECT
public:
    explicit TFtuidan_yuanyin(Session& session, QWidget* parent = nullptr);
    void setLimit(const QString& limit); // the row's returnable quantity
    QString quantity() const;            // "0" when cancelled
    QString reason() const;

public slots:
    void Button1Click();
    void editReasons();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadReasons();
    Session& session_;
    QLabel* Label2;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QString limit_;
    bool accepted_ = false;
};

} // namespace fd
