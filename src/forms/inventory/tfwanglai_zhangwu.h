#pragma once
// "往来帐务": supplier documents by period and supplier; paying, deleting and
// printing the chosen one.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

class TFwanglai_zhangwu : public QDialog {
    Q_OBJECT
public:
    explicit TFwanglai_zhangwu(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 单据付款
    void Button3Click(); // 删除单据
    void Button4Click(); // 打印单据

signals:
    // Stock changed: a document was deleted.
    void documentDeleted(const QString& number);

protected:
    void showEvent(QShowEvent* event) override;
    // Shows "单据付款" for a document, modal.
    virtual void openPayment(const QString& number);

public:
    QCheckBox* CheckBox1; // 时间条件
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CheckBox2; // 供货商
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QTableWidget* DBGridEh1;

private:
    QString currentNumber() const;
    Session& session_;
};

} // namespace fd
