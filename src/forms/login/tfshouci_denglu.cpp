/*
 * A first-run dialog that collects the first operator's user name and password twice, the venue's
 * name, phone and address, and whether to load sample data. It hands all of these as one
 * FirstStart request to startVenue. It closes as accepted only when startVenue succeeds; otherwise
 * the refusal's text is shown and the fields stay for another try. After acceptance the caller
 * reads the new user name through userName.
 */
#include "tfshouci_denglu.h"
#include "biz/basedata/venue.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFshouci_denglu::TFshouci_denglu(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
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
    // What the receipts print at their head and foot; the base-data window changes it later.
    layout->addWidget(new QLabel(QStringLiteral("请输入本店的名称（打印在帐单抬头），电话和地址可以不填。"), this));
    auto* venue = new QFormLayout;
    Edit4 = ui::edit(this, "Edit4");
    Edit5 = ui::edit(this, "Edit5");
    Edit6 = ui::edit(this, "Edit6");
    venue->addRow(QStringLiteral("酒店名称："), Edit4);
    venue->addRow(QStringLiteral("酒店电话："), Edit5);
    venue->addRow(QStringLiteral("酒店地址："), Edit6);
    layout->addLayout(venue);
    // Checked by default, so sample data is loaded unless the user clears the box.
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
    // Cancel rejects the dialog, which the login window treats as a first run that created
    // nothing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Read by the login window after acceptance to preselect the new operator.
QString TFshouci_denglu::userName() const { return Edit1->text(); }

void TFshouci_denglu::BitBtn1Click()
{
    // The seven values fill FirstStart by position in this order, so any change to its members
    // must keep the same sequence.
    const basedata::FirstStart req{Edit1->text(), Edit2->text(),     Edit3->text(),         Edit4->text(),
                                   Edit5->text(), Edit6->text(), CheckBox1->isChecked()};
    ui::guarded(this, [&] {
        if (const Result<void> r = basedata::startVenue(session_, req); !r)
            ui::showMessage(this, r.text());
        else
            accept();
    });
}

} // namespace fd
