/*
 * Shows stock for all items, one category or one item, and exports the list shown. Each show
 * refills the categories and lists all stock, honouring the stocked-only box. 查询 builds a
 * StockQuery from the radio buttons. showStock keeps the fetched items in shown_, and export
 * writes exactly those rather than running a fresh query. Typing pinyin looks up an item name into
 * Edit2, which the item scope reads.
 */
#include "tfkucun_zongbiao.h"
#include "biz/basedata/items.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;
namespace g = ui::gridutil;

using ui::s;

namespace {
}

TFkucun_zongbiao::TFkucun_zongbiao(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFkucun_zongbiao"));
    setWindowTitle(s(u"库存总表"));
    resize(860, 560);
    RadioButton1 = new QRadioButton(s(u"全   部"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(s(u"商品类别"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(s(u"具体商品"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    CheckBox1 = new QCheckBox(s(u"只显示参与库存计算的商品"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = ui::button(this, "Button1", s(u"查询"));
    Button2 = ui::button(this, "Button2", s(u"导出到EXCEL"));
    // The columns come from stockColumns so they line up with the rows that stockRows produces.
    DBGridEh1 = g::makeGrid(this, "DBGridEh1", inv::stockColumns());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addWidget(ComboBox1);
    top->addWidget(RadioButton3);
    top->addWidget(new QLabel(s(u"拼音"), this));
    top->addWidget(Edit1);
    top->addWidget(new QLabel(s(u"名称"), this));
    top->addWidget(Edit2);
    layout->addLayout(top);
    auto* second = new QHBoxLayout;
    second->addWidget(CheckBox1);
    second->addStretch();
    second->addWidget(Button1);
    second->addWidget(Button2);
    layout->addLayout(second);
    layout->addWidget(DBGridEh1);

    connect(Button1, &QPushButton::clicked, this, &TFkucun_zongbiao::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFkucun_zongbiao::Button2Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TFkucun_zongbiao::Edit1Change);
}

void TFkucun_zongbiao::showEvent(QShowEvent* event)
{
    // The base handler runs first; the data is then loaded on every show, not only at
    // construction.
    QDialog::showEvent(event);
    ui::guarded(this, [&] {
        ComboBox1->clear();
        ComboBox1->addItems(basedata::categoryNames(session_));
        // No category is preselected, so a category query made before picking one sends an empty
        // name.
        ComboBox1->setCurrentIndex(-1);
    });
    inv::StockQuery all;
    // A show always lists all items whatever radio button is checked, but it keeps the checkbox
    // setting.
    all.onlyStocked = CheckBox1->isChecked();
    showStock(all);
}

void TFkucun_zongbiao::showStock(const inv::StockQuery& query)
{
    ui::guarded(this, [&] {
        auto list = inv::stockList(session_, query);
        // On a failed query, shown_ and the grid keep the previous list, so an export still writes
        // what is on screen.
        if (!list.ok()) {
            ui::showMessage(this, list.text());
            return;
        }
        shown_ = std::move(list.value());
        g::fill(DBGridEh1, inv::stockRows(shown_));
    });
}

void TFkucun_zongbiao::Button1Click()
{
    inv::StockQuery query;
    query.onlyStocked = CheckBox1->isChecked();
    // Unless RadioButton2 or RadioButton3 is checked, the scope stays as StockQuery sets it by
    // default, the same as in the show-time listing.
    if (RadioButton2->isChecked()) {
        query.scope = inv::StockScope::Category;
        query.category = ComboBox1->currentText();
    } else if (RadioButton3->isChecked()) {
        query.scope = inv::StockScope::Item;
        // The item scope matches the name in Edit2, which Edit1Change may have filled from pinyin.
        query.item = Edit2->text().trimmed();
    }
    showStock(query);
}

void TFkucun_zongbiao::Edit1Change()
{
    const QString text = Edit1->text().trimmed();
    // Clearing the pinyin leaves Edit2 as it is.
    if (text.isEmpty())
        return;
    ui::guarded(this, [&] { Edit2->setText(inv::itemByPinyin(session_, text)); });
}

void TFkucun_zongbiao::Button2Click()
{
    const QString path =
        QFileDialog::getSaveFileName(this, s(u"导出到EXCEL"), s(u"库存总表.xlsx"), s(u"Excel 文件 (*.xlsx)"));
    // A cancelled file dialog returns an empty path, and nothing is written.
    if (!path.isEmpty())
        exportTo(path);
}

void TFkucun_zongbiao::exportTo(const QString& path)
{
    ui::guarded(this, [&] {
        const auto written = inv::exportStock(shown_, path);
        // One message is shown either way: 导出完毕, or the error text.
        ui::showMessage(this, written.ok() ? s(u"导出完毕") : written.text());
    });
}

} // namespace fd
