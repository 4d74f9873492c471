#include "tlogin.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace fd {

Tlogin::Tlogin(TDM* dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("登陆"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("操作员登陆"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace fd
