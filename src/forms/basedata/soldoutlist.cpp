/*
 * Base dialog for the sold-out lists. It shows a five-column grid in which only the 当前库存 cell can
 * be edited, filled by showRows from the items a subclass's reload() fetches. post() parses every
 * count and saves them by item id. It runs before 统一估清 refills the grid and guards done() and
 * closeEvent(), so a bad count keeps the window open. Subclasses supply reload() and uniform(),
 * and the export writes whatever the grid currently shows.
 */
#include "soldoutlist.h"
#include "biz/basedata/items.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "common/sheet.h"
#include "forms/common/grid.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFileDialog>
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

SoldOutList::SoldOutList(Session& session, const QString& caption, const QString& sheetCaption, QWidget* parent)
    : QDialog(parent), session_(session), sheetCaption_(sheetCaption)
{
    ui::belongsTo(this, session);
    setWindowTitle(caption);
    resize(760, 520);
    DBGrid1 = g::makeGrid(this, "DBGrid1", {s(u"项目名称"), s(u"项目编号"), s(u"项目类别"), s(u"参与库存计算"), s(u"当前库存")});
    // AnyKeyPressed lets a count be typed straight over a selected cell, without double-clicking
    // first.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    Edit1 = ui::edit(this, "Edit1");
    // The uniform value starts as bd::UnlimitedSoldOut, so pressing 统一估清 at once applies that
    // constant.
    Edit1->setText(QString::fromUtf16(bd::UnlimitedSoldOut));
    Edit2 = ui::edit(this, "Edit2");
    Button1 = ui::button(this, "Button1", s(u"统一估清"));
    Button2 = ui::button(this, "Button2", s(u"导出到EXCEL"));
    Button3 = ui::button(this, "Button3", s(u"关闭"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(s(u"根据商品编码和拼音查询"), this));
    top->addWidget(Edit2);
    top->addWidget(new QLabel(s(u"统一估清值："), this));
    top->addWidget(Edit1);
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(Button3);
    layout->addLayout(top);
    layout->addWidget(DBGrid1);
    connect(Button1, &QPushButton::clicked, this, &SoldOutList::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &SoldOutList::Button2Click);
    // accept() goes through done(), so 关闭 also posts the counts before the window closes.
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
}

void SoldOutList::showRows(const std::vector<bd::Item>& items)
{
    std::vector<QStringList> texts;
    QList<qlonglong> keys;
    for (const auto& i : items) {
        // post(), rows() and exportTo() all index into this column order: 0 is the name and 4 is
        // the count.
        texts.push_back({i.name, i.code, i.category, i.stockFlag, i.stock.toString()});
        // The ids go alongside the texts, and post() reads them back from column 0's Qt::UserRole
        // data.
        keys << i.id;
    }
    g::fill(DBGrid1, texts, keys);
    // Only the count is typed in.
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        for (int c = 0; c < 4; ++c)
            DBGrid1->item(row, c)->setFlags(DBGrid1->item(row, c)->flags() & ~Qt::ItemIsEditable);
}

QList<QStringList> SoldOutList::rows() const
{
    QList<QStringList> out;
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < DBGrid1->columnCount(); ++c)
            row << DBGrid1->item(r, c)->text();
        out << row;
    }
    return out;
}

bool SoldOutList::post()
{
    std::vector<std::pair<qlonglong, Money>> counts;
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        // Column 4 holds the count. The first unparsable one stops the loop with a message naming
        // the item, and nothing is saved; for example, "abc" on any row makes post return false.
        const QString text = DBGrid1->item(r, 4)->text();
        const auto count = Money::tryParse(text);
        if (!count) {
            ui::showMessage(this, QStringLiteral("%1 的当前库存不是数字：%2").arg(DBGrid1->item(r, 0)->text(), text));
            return false;
        }
        counts.emplace_back(DBGrid1->item(r, 0)->data(Qt::UserRole).toLongLong(), *count);
    }
    // All counts are saved in one call, and only after every row has parsed. Callers test the bool
    // that ui::guarded returns.
    return ui::guarded(this, [&] { bd::saveSoldOutCounts(session_, counts); });
}

void SoldOutList::Button1Click()
{
    // Posting first keeps hand-typed counts from being lost when reload() refills the grid.
    if (!post())
        return;
    ui::guarded(this, [&] {
        // A throw from Money::parse on the 统一估清 text skips both uniform() and reload().
        uniform(Money::parse(Edit1->text()));
        reload();
    });
}

void SoldOutList::exportTo(const QString& path)
{
    std::vector<QVariantList> rows;
    for (const QStringList& r : this->rows())
        rows.push_back({r[0], r[1], r[2], r[3], r[4]});
    QStringList header;
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        header << DBGrid1->horizontalHeaderItem(c)->text();
    sheet::write(path, sheetCaption_, header, rows);
}

void SoldOutList::Button2Click()
{
    // The suggested file name is the sheet caption plus ".xlsx", and the filter also offers CSV.
    const QString path = QFileDialog::getSaveFileName(this, sheetCaption_, sheetCaption_ + QStringLiteral(".xlsx"),
                                                      s(u"EXCEL 文件 (*.xlsx);;CSV 文件 (*.csv)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        exportTo(path);
        ui::showMessage(this, s(u"导出完毕"));
    } catch (const sheet::SheetError& e) {
        ui::showMessage(this, e.text);
    }
}

void SoldOutList::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open so the bad count can be corrected.
    if (!post()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SoldOutList::done(int r)
{
    // Returning without calling QDialog::done leaves the dialog open. Both accept() and reject()
    // arrive here.
    if (!post())
        return;
    QDialog::done(r);
}

} // namespace fd
