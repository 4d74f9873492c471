/*
 * Adds a product picker above the document lines of the forms built on it. Choosing a category
 * fills the product combo from pickerProducts. The add button looks up the chosen product by name
 * and appends it as one line at the item's cost. resetPicker refills the categories with none
 * selected and empties the product list.
 */
#include "pickedform.h"
#include "biz/inventory/queries.h"
#include "forms/common/ui.h"
#include "linesgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;

using ui::s;

namespace {
}

PickedForm::PickedForm(Session& session, inv::DocKind kind, const Texts& texts, QWidget* parent)
    : DocumentForm(session, kind, texts, parent)
{
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    Button5 = ui::button(this, "Button5", s(u"添加产品"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(s(u"选择产品分类"), this));
    row->addWidget(ComboBox4);
    row->addWidget(new QLabel(s(u"选择产品"), this));
    row->addWidget(ComboBox5);
    row->addWidget(Button5);
    row->addStretch();
    pickerArea()->addLayout(row);
    connect(ComboBox4, &QComboBox::currentTextChanged, this, &PickedForm::ComboBox4Change);
    connect(Button5, &QPushButton::clicked, this, &PickedForm::Button5Click);
}

void PickedForm::resetPicker()
{
    ui::guarded(this, [&] {
        // The blocker stops clear, addItems and setCurrentIndex from firing ComboBox4Change, so no
        // products are queried for a passing category; ComboBox5 is emptied by hand instead.
        const QSignalBlocker block(ComboBox4);
        ComboBox4->clear();
        ComboBox4->addItems(inv::pickerCategories(session_));
        ComboBox4->setCurrentIndex(-1);
        ComboBox5->clear();
    });
}

void PickedForm::ComboBox4Change()
{
    ui::guarded(this, [&] {
        ComboBox5->clear();
        ComboBox5->addItems(inv::pickerProducts(session_, ComboBox4->currentText()));
    });
}

void PickedForm::Button5Click()
{
    const QString name = ComboBox5->currentText();
    // An empty product combo adds nothing.
    if (name.isEmpty())
        return;
    ui::guarded(this, [&] {
        const auto item = inv::itemByName(session_, name);
        // A name that itemByName no longer finds adds nothing.
        if (!item)
            return;
        // The line takes the item's code, name and cost, with 1 in the last field; cost and
        // quantity can then be changed in the grid.
        DBGridEh1->add({item->code, item->name, item->cost, Money::fromInt(1)});
    });
}

} // namespace fd
