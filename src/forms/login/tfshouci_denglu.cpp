#include "tfshouci_denglu.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFshouci_denglu::TFshouci_denglu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFshouci_denglu"));
    setWindowTitle(QStringLiteral("创建第一个操作员"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("系统中还没有操作员，请先创建第一个操作员（拥有全部权限）。"), this));
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), Edit1);
    form->addRow(QStringLiteral("密码："), Edit2);
    form->addRow(QStringLiteral("确认密码："), Edit3);
    layout->addLayout(form);
    CheckBox1 = new QCheckBox(QStringLiteral("载入示例数据"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    layout->addWidget(CheckBox1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFshouci_denglu::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFshouci_denglu::userName() const { return Edit1->text(); }
QString TFshouci_denglu::password() const { return Edit2->text(); }
bool TFshouci_denglu::loadSample() const { return CheckBox1->isChecked(); }

void TFshouci_denglu::BitBtn1Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ui::showMessage(this, QStringLiteral("请输入操作员名称！"));
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        ui::showMessage(this, QStringLiteral("两次输入的密码不一致！"));
        return;
    }
    accept();
}

} // namespace fd
