/*
 * A row of category and item filter controls for the sales queries. load fills the categories from
 * the session's venue and then ComboBox1Change refills the items for the current category. filter
 * reads the choice back, but only while the 分类 box is ticked, so load must run before filter is of
 * use.
 */
#include "itemfilter.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>

namespace fd {

ItemFilterBox::ItemFilterBox(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    ui::belongsTo(this, session);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CheckBox1 = new QCheckBox(QStringLiteral("分类"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    layout->addWidget(CheckBox1);
    layout->addWidget(ComboBox1);
    layout->addWidget(ComboBox2);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &ItemFilterBox::ComboBox1Change);
}

void ItemFilterBox::load()
{
    ui::guarded(this, [&] {
        // The blocker stops the clear and refill from firing ComboBox1Change once per change; the
        // explicit call after the guarded block refills the items a single time, even when loading
        // the categories failed.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(reports::itemCategories(session_.venue()));
    });
    ComboBox1Change();
}

void ItemFilterBox::ComboBox1Change()
{
    ui::guarded(this, [&] {
        ComboBox2->clear();
        // "全部" is always the first item, so ComboBox2 offers it even when there is no category;
        // the current category's items follow it.
        ComboBox2->addItem(QStringLiteral("全部"));
        if (!ComboBox1->currentText().isEmpty())
            ComboBox2->addItems(reports::itemsOf(session_.venue(), ComboBox1->currentText()));
    });
}

reports::ItemFilter ItemFilterBox::filter() const
{
    reports::ItemFilter f;
    // Unticked leaves both fields at their defaults, so no category filter applies; ticked passes
    // the item text, which may be "全部" or anything typed, since ComboBox2 is editable.
    if (CheckBox1->isChecked()) {
        f.category = ComboBox1->currentText();
        f.item = ComboBox2->currentText();
    }
    return f;
}

} // namespace fd
