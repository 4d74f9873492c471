/*
 * A dialog in which the logged-in operator changes his own password: three masked boxes take the
 * old password, the new one and its repeat, and OK passes all three to login::changePassword for
 * the session.
 */
#include "txiugai_mima.h"
#include "biz/login/operators.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

Txiugai_mima::Txiugai_mima(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Txiugai_mima"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        e->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("原始密码"), Edit1);
    form->addRow(QStringLiteral("新密码"), Edit2);
    form->addRow(QStringLiteral("密码验证"), Edit3);
    layout->addLayout(form);
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &Txiugai_mima::Button1Click);
}

void Txiugai_mima::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared on every show, so a reopened dialog never holds the entries typed last time.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void Txiugai_mima::Button1Click()
{
    ui::guarded(this, [&] {
        const Result<void> r = login::changePassword(session_, {Edit1->text(), Edit2->text(), Edit3->text()});
        // A refusal is shown and the dialog stays open for another try; only a successful change
        // closes it through accept.
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        ui::showMessage(this, QStringLiteral("密码修改成功！！"));
        accept();
    });
}

} // namespace fd
