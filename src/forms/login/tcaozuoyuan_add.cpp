#include "tcaozuoyuan_add.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tcaozuoyuan_add::Tcaozuoyuan_add(Db& db, login::Actor actor, const QString& user, QWidget* parent)
    : QDialog(parent), db_(db), actor_(std::move(actor)), user_(user)
{
    setObjectName(QStringLiteral("Tcaozuoyuan_add"));
    setWindowTitle(QStringLiteral("操作员添加"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3 = ui::edit(this, "Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    Edit4 = ui::edit(this, "Edit4");
    form->addRow(QStringLiteral("用    户"), Edit1);
    form->addRow(QStringLiteral("密    码"), Edit2);
    form->addRow(QStringLiteral("重复密码"), Edit3);
    form->addRow(QStringLiteral("姓    名"), Edit4);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = ui::button(this, "Button1", QStringLiteral("确定"));
    auto* cancel = ui::button(this, "Button2", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tcaozuoyuan_add::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!user_.isEmpty()) {
        // A rename: the password is changed only by its owner ("修改密码").
        form->setRowVisible(Edit2, false);
        form->setRowVisible(Edit3, false);
        ui::guarded(this, [&] {
            const login::OperatorDetails d = login::readOperator(db_, user_);
            Edit1->setText(d.user.isEmpty() ? user_ : d.user);
            Edit4->setText(d.name);
        });
    }
}

void Tcaozuoyuan_add::Button1Click()
{
    ui::guarded(this, [&] {
        if (!user_.isEmpty()) {
            const QString to = Edit1->text();
            if (const login::Refusal r = login::renameOperator(db_, actor_, user_, to, Edit4->text()); !r.isEmpty()) {
                ui::showMessage(this, r);
                return;
            }
            ui::showMessage(this, QStringLiteral("修改完毕"));
            if (to != user_)
                emit operatorRenamed(user_, to);
            accept();
            return;
        }
        const login::Refusal r =
            login::addOperator(db_, actor_, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
        if (!r.isEmpty()) {
            ui::showMessage(this, r);
            return;
        }
        accept();
    });
}

} // namespace fd
