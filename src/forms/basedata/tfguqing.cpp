/*
 * Holds the sold-out windows. A one-item dialog sets an item's count through setSoldOut. A shared
 * list base shows SoldOutRow values in a grid where only 当前库存 can be edited, and saves all counts
 * through post(). post() runs before the window may close and before 统一估清 refills the grid; in the
 * item list it also runs before each search refill. TFquanpin_guqing lists bd::soldOutItems
 * filtered by the search text, and TFpeiliao_guqing lists every ingredient with the search field
 * hidden.
 */
#include "tfguqing.h"
#include "biz/basedata/items.h"
#include "common/sheet.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"

#include <QCloseEvent>
#include <QFileDialog>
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

namespace {
// Turns UTF-16 literals into QStrings for the Chinese captions below.
QString s(const char16_t* t) { return QString::fromUtf16(t); }

// Copies each item's id, name, code, category, stock flag and stock into the row the grid shows,
// keeping that order.
std::vector<SoldOutRow> toRows(const std::vector<bd::Item>& items)
{
    std::vector<SoldOutRow> out;
    for (const auto& i : items)
        out.push_back({i.id, i.name, i.code, i.category, i.stockFlag, i.stock});
    return out;
}
} // namespace

// ---- one item ----

TFcaipin_guqing::TFcaipin_guqing(Session& session, const QString& itemName, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("TFcaipin_guqing"));
    setWindowTitle(s(u"菜品估清"));
    Label1 = new QLabel(itemName, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = ui::edit(this, "Edit1");
    Button1 = ui::button(this, "Button1", s(u"确定"));
    Button2 = ui::button(this, "Button2", s(u"取消"));
    auto* form = new QFormLayout(this);
    form->addRow(Label1);
    form->addRow(s(u"当前数量："), Label2);
    form->addRow(s(u"估清数量："), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);
    // With no item of that name, 当前数量 stays blank and the count field starts empty.
    if (const auto item = bd::itemByName(session_, itemName)) {
        Label2->setText(item->stock.toString());
        Edit1->setText(item->stock.toString());
    }
    connect(Button1, &QPushButton::clicked, this, &TFcaipin_guqing::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFcaipin_guqing::Button1Click()
{
    ui::guarded(this, [&] {
        // An empty refusal text means setSoldOut succeeded. Anything else is shown and the dialog
        // stays open.
        const QString refusal = bd::setSoldOut(session_, Label1->text(), Money::parse(Edit1->text())).text();
        if (!refusal.isEmpty()) {
            ui::showMessage(this, refusal);
            return;
        }
        accept();
    });
}

// ---- the lists ----

SoldOutList::SoldOutList(Session& session, const QString& caption, const QString& sheetCaption, QWidget* parent)
    : QDialog(parent), session_(session), sheetCaption_(sheetCaption)
{
    setWindowTitle(caption);
    resize(760, 520);
    DBGrid1 = g::makeGrid(this, "DBGrid1", {s(u"项目名称"), s(u"项目编号"), s(u"项目类别"), s(u"参与库存计算"), s(u"当前库存")});
    // AnyKeyPressed lets a count be typed straight over a selected cell.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    Edit1 = ui::edit(this, "Edit1");
    // The 统一估清 value starts as bd::UnlimitedSoldOut.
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
    // accept() reaches done(), so 关闭 posts the counts first.
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
}

void SoldOutList::showRows(const std::vector<SoldOutRow>& rows)
{
    std::vector<QStringList> texts;
    QList<qlonglong> keys;
    for (const auto& r : rows) {
        texts.push_back({r.name, r.code, r.category, r.flag, r.count.toString()});
        // The ids go alongside the texts, and post() reads them back from column 0's Qt::UserRole
        // data.
        keys << r.id;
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
    return ui::guarded(this, [&] {
        std::vector<std::pair<qlonglong, Money>> counts;
        for (int r = 0; r < DBGrid1->rowCount(); ++r) {
            // Column 4 holds the count. The first unparsable one throws a MoneyError naming the
            // item, so saveSoldOutCounts is never reached; post returns what ui::guarded makes of
            // that error.
            const QString text = DBGrid1->item(r, 4)->text();
            const auto count = Money::tryParse(text);
            if (!count)
                throw MoneyError(QStringLiteral("%1 的当前库存不是数字：%2").arg(DBGrid1->item(r, 0)->text(), text));
            counts.emplace_back(DBGrid1->item(r, 0)->data(Qt::UserRole).toLongLong(), *count);
        }
        bd::saveSoldOutCounts(session_, counts);
    });
}

void SoldOutList::Button1Click()
{
    // Posting first keeps typed counts from being lost when reload() refills the grid.
    if (!post())
        return;
    ui::guarded(this, [&] {
        // A throw from Money::parse skips both uniform() and reload().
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
    // Ignoring the close keeps the window open so the bad count can be fixed.
    if (!post()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SoldOutList::done(int r)
{
    // Not calling QDialog::done keeps the dialog open. Both accept() and reject() arrive here.
    if (!post())
        return;
    QDialog::done(r);
}

TFquanpin_guqing::TFquanpin_guqing(Session& session, QWidget* parent)
    : SoldOutList(session, s(u"全部不参与库存计算的商品估清修改----您可以手工修改表格中的当前库存"), s(u"菜品估清表"), parent)
{
    setObjectName(QStringLiteral("TFquanpin_guqing"));
    // Each change to the search text posts the counts first, so typed values survive the refill.
    // If posting fails, the grid keeps its current rows.
    connect(Edit2, &QLineEdit::textChanged, this, [this] {
        if (post())
            reload();
    });
    // reload() is pure in the base, so the base constructor cannot call it; each subclass fills
    // its grid at the end of its own constructor.
    reload();
}

// The search text is trimmed before it filters, so " 12 " and "12" pass the same filter.
void TFquanpin_guqing::reload() { showRows(toRows(bd::soldOutItems(session_, Edit2->text().trimmed()))); }

void TFquanpin_guqing::uniform(Money count) { bd::uniformSoldOut(session_, count); }

TFpeiliao_guqing::TFpeiliao_guqing(Session& session, QWidget* parent)
    : SoldOutList(session, s(u"配料估清----您可以手工修改表格中当前库存数量"), s(u"配料估清表"), parent)
{
    setObjectName(QStringLiteral("TFpeiliao_guqing"));
    // This list never reads the search field, so the field is hidden.
    Edit2->setVisible(false);
    reload();
}

// Every ingredient is listed, with no filter.
void TFpeiliao_guqing::reload() { showRows(toRows(bd::ingredients(session_))); }

void TFpeiliao_guqing::uniform(Money count) { bd::uniformIngredientSoldOut(session_, count); }

} // namespace fd
