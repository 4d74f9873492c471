/*
 * Implements the administrator password dialog and the right checks that fall back to it. The
 * dialog clears its grant and stored password on each show and checks the typed text against the
 * venue's administrator password. Only on a match does it set grant_ to 1, keep the password and
 * accept. askRight asks the session first and runs the dialog only for a missing right; grantRight
 * only reports whether askRight produced a value.
 */
#include "tguadan_mima.h"
#include "biz/session.h"
#include "biz/login/login.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Tguadan_mima::Tguadan_mima(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tguadan_mima"));
    setWindowTitle(QStringLiteral("您没有该权限，请输入管理密码"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("密码"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // Neither button takes Enter by itself; Enter in the edit is wired to Button1Click directly
    // instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tguadan_mima::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tguadan_mima::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tguadan_mima::showEvent(QShowEvent* event)
{
    // Resetting on every show, rather than once in the constructor, makes each exec start
    // ungranted, so a grant from an earlier ask is never reused.
    grant_ = 0;
    password_.clear();
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

bool Tguadan_mima::askAdministrator()
{
    exec();
    return grant_ == 1;
}

void Tguadan_mima::Button1Click()
{
    bool ok = false;
    try {
        ok = login::checkAdministratorPassword(session_.venue(), Edit1->text());
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        // After a database failure the dialog stays open with grant_ still 0.
        return;
    }
    if (!ok) {
        ui::showMessage(this, QStringLiteral("密码错误！！"));
        return;
    }
    grant_ = 1;
    password_ = Edit1->text();
    accept();
}

bool grantRight(QWidget* parent, const Session& session, Tguadan_mima* prompt, int group, int n)
{
    return askRight(parent, session, prompt, group, n).has_value();
}

std::optional<AdministratorPassword> askRight(QWidget* parent, const Session& session, Tguadan_mima* prompt, int group,
                                              int n)
{
    // A right the operator holds yields a default-constructed AdministratorPassword rather than
    // nullopt, so the caller goes on without a password.
    if (session.hasRight(group, n))
        return AdministratorPassword();
    ui::showMessage(parent, QStringLiteral("该操作员没有该权限"));
    if (!prompt)
        return std::nullopt;
    prompt->exec();
    if (prompt->grant() != 1)
        return std::nullopt;
    return AdministratorPassword(prompt->password());
}

} // namespace fd
