/*
 * Sets the commissions of one item per staff grade. The form picks a grade and a by-turn and a
 * by-request amount; ">" adds that commission for item_, and "<" removes the row selected in the
 * grid. Each change reloads the grid from the stored commissions of the item, keyed by commission
 * id.
 */
#include "tfticheng_shezhi.h"
#include "biz/basedata/people.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace bd = basedata;
namespace g = ui::gridutil;

using ui::s;

TFticheng_shezhi::TFticheng_shezhi(Session& session, const QString& item, const QString& price, QWidget* parent)
    : QDialog(parent), session_(session), item_(item)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFticheng_shezhi"));
    setWindowTitle(s(u"提成设置"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = ui::edit(this, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    Edit2 = ui::edit(this, "Edit2");
    Edit2->setText(QStringLiteral("2"));
    DBGrid1 = g::makeGrid(this, "DBGrid1", {s(u"技师类型"), s(u"轮单提成"), s(u"点单提成")});
    Button1 = ui::button(this, "Button1", QStringLiteral(">"));
    Button2 = ui::button(this, "Button2", QStringLiteral("<"));
    auto* layout = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    // Item name and price are only displayed; the price is never used in any calculation.
    form->addRow(s(u"项目名称"), new QLabel(item, this));
    form->addRow(s(u"项目价格"), new QLabel(price, this));
    form->addRow(s(u"技师类型"), ComboBox1);
    form->addRow(s(u"轮单提成"), Edit1);
    form->addRow(s(u"点单提成"), Edit2);
    layout->addLayout(form);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(Button1);
    arrows->addWidget(Button2);
    layout->addLayout(arrows);
    layout->addWidget(DBGrid1);
    connect(Button1, &QPushButton::clicked, this, &TFticheng_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFticheng_shezhi::Button2Click);
    ui::guarded(this, [&] {
        ComboBox1->addItems(bd::grades(session_));
        // No grade is preselected, so the grade text stays empty until one is chosen.
        ComboBox1->setCurrentIndex(-1);
        reload();
    });
}

void TFticheng_shezhi::reload()
{
    std::vector<QStringList> rows;
    QList<qlonglong> keys;
    // Only the commissions of item_ are listed, with each commission id as the row key.
    for (const auto& c : bd::commissions(session_, item_)) {
        rows.push_back({c.grade, c.byTurn.toString(), c.byRequest.toString()});
        keys << c.id;
    }
    g::fill(DBGrid1, rows, keys);
}

void TFticheng_shezhi::Button1Click()
{
    ui::guarded(this, [&] {
        // A new commission has id 0 and takes the item, the chosen grade and the two amounts from
        // Edit1 and Edit2.
        const bd::Commission c{0, item_, ComboBox1->currentText(), g::money(Edit1), g::money(Edit2)};
        const Result<void> done = bd::addCommission(session_, c);
        // A refused commission shows its message and leaves the grid unchanged.
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        reload();
    });
}

void TFticheng_shezhi::Button2Click()
{
    const qlonglong id = g::currentKey(DBGrid1);
    // Without a selected row there is nothing to remove.
    if (id == 0)
        return;
    ui::guarded(this, [&] {
        // Removal happens at once, with no confirmation.
        bd::deleteCommission(session_, id);
        reload();
    });
}

} // namespace fd
