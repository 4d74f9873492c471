/*
 * Asks for a new quantity. ask() shows the current value selected and runs the dialog modally. It
 * returns the parsed quantity only when 确定 or Enter accepted it, and nothing otherwise.
 */
#include "tfxiugai_shuliang.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFxiugai_shuliang::TFxiugai_shuliang(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFxiugai_shuliang"));
    setWindowTitle(QStringLiteral("修改数量"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    // ask() replaces this text before every showing.
    Edit1->setText(QStringLiteral("1"));
    form->addRow(QStringLiteral("数量"), Edit1);
    layout->addLayout(form);
    connect(ui::okCancelRow(this, layout), &QPushButton::clicked, this, &TFxiugai_shuliang::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFxiugai_shuliang::Button1Click);
}

std::optional<Money> TFxiugai_shuliang::ask(Money current)
{
    Edit1->setText(current.toString());
    // The whole value is selected so the first key typed replaces it.
    Edit1->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return quantity_;
}

void TFxiugai_shuliang::Button1Click()
{
    // Text that is no number is said here; the window stays open for another try.
    if (ui::guarded(this, [&] { quantity_ = Money::parse(Edit1->text().trimmed()); }))
        accept();
}

} // namespace fd
