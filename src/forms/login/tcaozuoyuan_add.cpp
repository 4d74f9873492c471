/*
 * A dialog that adds an operator from a user name, a password typed twice and a full name. When
 * opened with an existing user, it instead renames that operator and changes the full name, with
 * the password rows hidden. The OK button runs Button1Click, which hands the fields to the login
 * layer and closes only on success; otherwise it stays open with the refusal's text.
 */
#include "tcaozuoyuan_add.h"
#include "biz/login/operators.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tcaozuoyuan_add::Tcaozuoyuan_add(Session& session, const QString& user, QWidget* parent)
    : QDialog(parent), session_(session), user_(user)
{
    ui::belongsTo(this, session);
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
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &Tcaozuoyuan_add::Button1Click);

    if (!user_.isEmpty()) {
        // A rename: the password is changed only by its owner ("修改密码").
        form->setRowVisible(Edit2, false);
        form->setRowVisible(Edit3, false);
        ui::guarded(this, [&] {
            const login::OperatorDetails d = login::readOperator(session_.venue(), user_);
            // Falls back to the user passed in when the stored record has no user name.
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
            if (const Result<void> r = login::renameOperator(session_, {user_, to, Edit4->text()}); !r) {
                ui::showMessage(this, r.text());
                return;
            }
            ui::showMessage(this, QStringLiteral("修改完毕"));
            // Emitted only for a real rename, with the old and new names, so a change of the full
            // name alone signals nothing.
            if (to != user_)
                emit operatorRenamed(user_, to);
            accept();
            return;
        }
        // The repeated password is passed as typed, together with the first.
        const Result<void> r =
            login::addOperator(session_, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        accept();
    });
}

} // namespace fd
