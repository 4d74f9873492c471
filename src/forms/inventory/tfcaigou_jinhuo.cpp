/*
 * Runs the purchase entry window around an item search. Typing a code or pinyin in Edit1 fills a
 * small candidate grid from purchaseCandidates, and the grid is shown only while it has rows.
 * Choosing a row by double-click or by Enter adds it to the document lines with an empty cost and
 * 1 in the last field. It then clears the search and puts focus back on it. The Down key moves
 * focus from the search box into the candidates.
 */
#include "tfcaigou_jinhuo.h"
#include "biz/inventory/queries.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "linesgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace inv = inventory;
namespace g = ui::gridutil;

using ui::s;

namespace {
const DocumentForm::Texts PurchaseTexts{u"采购进货", u"填写采购单", u"采购单查询", u"应付货款", u"实付货款",
                                        u"入库完毕！！", u"入库数据不正确！！"};
} // namespace

TFcaigou_jinhuo::TFcaigou_jinhuo(Session& session, QWidget* parent)
    : DocumentForm(session, inv::DocKind::Purchase, PurchaseTexts, parent)
{
    setObjectName(QStringLiteral("TFcaigou_jinhuo"));
    Edit1 = ui::edit(this, "Edit1");
    DBGridEh2 = g::makeGrid(this, "DBGridEh2",
                            {s(u"项目编号"), s(u"项目名称"), s(u"项目类别"), s(u"计量单位"), s(u"当前库存")});
    // Capped at 160 pixels and hidden until a search yields rows, so the candidates do not crowd
    // out the line grid.
    DBGridEh2->setMaximumHeight(160);
    DBGridEh2->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(s(u"商品编码及拼音"), this));
    row->addWidget(Edit1);
    row->addWidget(new QLabel(s(u"【只有参与库存计算和配料类商品材可以入库，输入编码或者拼音材可以被查到】"), this));
    pickerArea()->addLayout(row);
    pickerArea()->addWidget(DBGridEh2);
    // Both widgets send their key presses through eventFilter, which gives keyboard access to the
    // candidate list.
    Edit1->installEventFilter(this);
    DBGridEh2->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TFcaigou_jinhuo::Edit1Change);
    connect(DBGridEh2, &QTableWidget::cellDoubleClicked, this, &TFcaigou_jinhuo::DBGridEh2DblClick);
}

void TFcaigou_jinhuo::resetPicker()
{
    Edit1->clear();
    DBGridEh2->hide();
}

void TFcaigou_jinhuo::Edit1Change()
{
    const QString text = Edit1->text().trimmed();
    // Blank or whitespace-only input hides the list without running a query.
    if (text.isEmpty()) {
        DBGridEh2->hide();
        return;
    }
    ui::guarded(this, [&] {
        std::vector<QStringList> rows;
        for (const inv::Item& i : inv::purchaseCandidates(session_, text))
            rows.push_back({i.code, i.name, i.category, i.unit, i.stock.toString()});
        g::fill(DBGridEh2, rows);
        // No match hides the grid, so Down in Edit1 then gets no special handling.
        DBGridEh2->setVisible(!rows.empty());
    });
}

void TFcaigou_jinhuo::DBGridEh2DblClick()
{
    // Column 1 holds the name and column 0 the code; an empty name means there is no current row.
    const QString name = g::currentText(DBGridEh2, 1);
    if (name.isEmpty())
        return;
    DBGridEh2->hide();
    // The cost starts as a default Money because a purchase price is typed in the grid, unlike
    // picked forms, which take the item's stored cost.
    DBGridEh1->add({g::currentText(DBGridEh2, 0), name, Money(), Money::fromInt(1)});
    Edit1->clear();
    Edit1->setFocus();
}

bool TFcaigou_jinhuo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down leaves Edit1 only while the list is visible; otherwise it falls through to the base
        // filter.
        if (watched == Edit1 && key == Qt::Key_Down && DBGridEh2->isVisible()) {
            DBGridEh2->setFocus();
            return true;
        }
        if (watched == DBGridEh2 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBGridEh2DblClick();
            return true;
        }
    }
    // Events not handled above go to DocumentForm's filter.
    return DocumentForm::eventFilter(watched, event);
}

} // namespace fd
