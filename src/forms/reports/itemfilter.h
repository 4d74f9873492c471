#pragma once
// "分类": a category and, within it, one item or "全部".
#include "biz/reports/sales.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace fd {

class Session;

// Controls (objectName): CheckBox1 分类, ComboBox1 the category, ComboBox2 the item.
class ItemFilterBox : public QWidget {
    Q_OBJECT
public:
    ItemFilterBox(Session& session, QWidget* parent);
    void load(); // the categories
    reports::ItemFilter filter() const;

private:
    void ComboBox1Change();

    Session& session_;
    QCheckBox* CheckBox1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
};

} // namespace fd
