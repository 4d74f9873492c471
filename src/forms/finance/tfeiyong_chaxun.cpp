/*
 * A dialog listing income and expense entries. The filter controls build a finance::EntryQuery; 查询
 * runs finance::findEntries and hands the rows to EntryModel, which formats each cell only when
 * the view asks for it. 新建收入 and 新建支出 open a blank entry window. 修改 opens the matching window on a
 * manually entered row, then reruns the query and reselects that id. 删除 confirms, deletes and
 * requeries, and 导出到EXCEL exports the grid. Each show resets both dates to today and refills the
 * category filter.
 */
#include "tfeiyong_chaxun.h"
#include "forms/common/datepicker.h"

#include "biz/finance/register.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "forms/finance/tfeiyong_dengji.h"
#include "forms/finance/tzhichu_dengji.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

using ui::s;

namespace {

using ui::datePicker;

QCheckBox* box(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

// The register's rows as read; each cell's text is made when it is shown.
class EntryModel : public QAbstractTableModel {
public:
    // Stores the date format once, so cells keep the session's format from when the dialog was
    // built.
    EntryModel(QString dateFormat, QObject* parent)
        : QAbstractTableModel(parent), dateFormat_(std::move(dateFormat)),
          header_{s(u"类型"), s(u"现金收取"), s(u"信用卡收取"), s(u"结帐日期"), s(u"类型2"), s(u"录入类型"), s(u"备注")}
    {
    }

    void setRows(std::vector<finance::EntryRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Not bounds-checked. Callers pass only a row the view reports as current.
    const finance::EntryRow& row(int r) const { return rows_[std::size_t(r)]; }
    // A linear scan by id, returning -1 when the id is not among the rows read.
    int find(qlonglong id) const
    {
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].id == id)
                return int(r);
        return -1;
    }

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(header_.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < header_.size())
            return header_[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const finance::EntryRow& r = rows_[std::size_t(index.row())];
        // The row id is available under Qt::UserRole for code that needs it beside the shown text.
        if (role == Qt::UserRole)
            return r.id;
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0: return r.type;
        case 1: return r.cash.toString();
        case 2: return r.creditCard.toString();
        // The date is formatted with the session format at display time.
        case 3: return r.date.toString(dateFormat_);
        case 4: return r.subType;
        case 5: return r.entryKind;
        case 6: return r.remark;
        default: return {};
        }
    }

private:
    QString dateFormat_;
    QStringList header_;
    std::vector<finance::EntryRow> rows_;
};

Tfeiyong_chaxun::Tfeiyong_chaxun(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tfeiyong_chaxun"));
    setWindowTitle(QStringLiteral("收支明细表"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Index 0 (收支类型) means both directions. The order of these three entries must match the filter
    // array in Button1Click.
    ComboBox1->addItems({s(u"收支类型"), s(u"支出"), s(u"收入")});
    filters->addWidget(ComboBox1, 0, 0);
    CheckBox1 = box(this, "CheckBox1", s(u"类型"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Edit1 = ui::edit(this, "Edit1");
    filters->addWidget(CheckBox1, 0, 1);
    filters->addWidget(ComboBox2, 0, 2);
    filters->addWidget(Edit1, 0, 3);
    CheckBox2 = box(this, "CheckBox2", s(u"发生时间从"));
    DateTimePicker1 = datePicker(this, "DateTimePicker1");
    DateTimePicker2 = datePicker(this, "DateTimePicker2");
    filters->addWidget(CheckBox2, 1, 1);
    filters->addWidget(DateTimePicker1, 1, 2);
    filters->addWidget(DateTimePicker2, 1, 3);
    CheckBox3 = box(this, "CheckBox3", s(u"备注"));
    Edit2 = ui::edit(this, "Edit2");
    filters->addWidget(CheckBox3, 2, 1);
    filters->addWidget(Edit2, 2, 2, 1, 2);
    layout->addLayout(filters);
    rows_ = new EntryModel(session_.dateFormat(), this);
    DBGrid1 = grid::makeView(this, "DBGrid1", rows_);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, const char16_t*> captions[] = {
        {"Button1", u"查询"}, {"Button2", u"新建收入"}, {"Button3", u"新建支出"}, {"Button4", u"修改"},
        {"Button5", u"删除"}, {"Button6", u"导出到EXCEL"}, {"Button7", u"退出"}};
    std::vector<QPushButton*> b;
    for (const auto& [name, caption] : captions) {
        b.push_back(ui::button(this, name, s(caption)));
        buttons->addWidget(b.back());
    }
    layout->addLayout(buttons);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tfeiyong_chaxun::ComboBox1Change);
    connect(b[0], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button1Click);
    connect(b[1], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button2Click);
    connect(b[2], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button3Click);
    connect(b[3], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button4Click);
    connect(b[4], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button5Click);
    connect(b[5], &QPushButton::clicked, this, &Tfeiyong_chaxun::Button6Click);
    connect(b[6], &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 540);
}

void Tfeiyong_chaxun::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Sets both dates to today, so ticking 发生时间从 without changing them gives a range that starts and
// ends on today. The category filter is then refilled for the current direction.
void Tfeiyong_chaxun::FormShow()
{
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    ComboBox1Change();
}

// Index 1 lists only expense categories, index 2 only income categories, and index 0 lists expense
// categories followed by income ones.
void Tfeiyong_chaxun::ComboBox1Change()
{
    ui::guarded(this, [&] {
        ComboBox2->clear();
        const int d = ComboBox1->currentIndex();
        if (d != 2)
            ComboBox2->addItems(finance::categories(session_.venue(), finance::Direction::Expense));
        if (d != 1)
            ComboBox2->addItems(finance::categories(session_.venue(), finance::Direction::Income));
    });
}

// 0 doubles as no selection; every caller stops on it.
qlonglong Tfeiyong_chaxun::selectedId() const
{
    const int r = grid::currentRow(DBGrid1);
    return r < 0 ? 0 : rows_->row(r).id;
}

void Tfeiyong_chaxun::Button1Click()
{
    finance::EntryQuery query;
    // The combo index selects the filter: 0 both, 1 expense, 2 income. Example: choosing 收入 gives
    // index 2, so Filter::Income. A -1 index is clamped to 0 (both).
    query.direction = std::array{finance::Filter::Both, finance::Filter::Expense,
                                 finance::Filter::Income}[std::max(0, ComboBox1->currentIndex())];
    // The category and its sub-category text are set on the query only while 类型 is ticked;
    // unticked filters are left as EntryQuery's defaults.
    if (CheckBox1->isChecked()) {
        query.category = ComboBox2->currentText();
        query.subText = Edit1->text();
    }
    if (CheckBox2->isChecked())
        query.dates = std::pair(DateTimePicker1->date(), DateTimePicker2->date());
    if (CheckBox3->isChecked())
        query.remark = Edit2->text();
    std::vector<finance::EntryRow> rows;
    // If the query fails, the grid keeps its previous rows.
    if (!ui::guarded(this, [&] { rows = finance::findEntries(session_.venue(), query); }))
        return;
    rows_->setRows(std::move(rows));
    if (rows_->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Runs the window modally. Both callers create it on the stack, so it is destroyed when the
// handler returns.
void Tfeiyong_chaxun::openEntry(EntryWindow& window)
{
    window.exec();
}

void Tfeiyong_chaxun::Button2Click()
{
    // The new entry is not shown until the next 查询.
    Tfeiyong_dengji w(session_, this);
    openEntry(w);
}

void Tfeiyong_chaxun::Button3Click()
{
    Tzhichu_dengji w(session_, this);
    openEntry(w);
}

void Tfeiyong_chaxun::Button4Click()
{
    const qlonglong id = selectedId();
    if (id == 0)
        return;
    // The row is copied by value, because Button1Click below replaces the model's rows.
    const finance::EntryRow row = rows_->row(grid::currentRow(DBGrid1));
    // Only manually entered rows can be edited; rows produced by business operations are refused.
    if (!row.manual()) {
        ui::showMessage(this, QStringLiteral("该记录是业务自动产生的不能修改！！"));
        return;
    }
    std::optional<finance::Direction> d;
    // The direction comes from the store for this row, and decides which window opens.
    if (!ui::guarded(this, [&] { d = finance::entryDirection(session_.venue(), row); }))
        return;
    if (*d == finance::Direction::Income) {
        Tfeiyong_dengji w(session_, this);
        w.id = id;
        openEntry(w);
    } else {
        Tzhichu_dengji w(session_, this);
        w.id = id;
        openEntry(w);
    }
    // The query reruns whether the edit was saved or cancelled. If the edited row no longer
    // matches the filters, find returns -1 and the first-row selection from Button1Click stays.
    Button1Click();
    if (const int r = rows_->find(id); r >= 0)
        DBGrid1->selectRow(r);
}

void Tfeiyong_chaxun::Button5Click()
{
    const qlonglong id = selectedId();
    if (id == 0)
        return;
    if (!ui::confirm(this, QStringLiteral("确实要删除数据吗？"), true))
        return;
    std::optional<Result<void>> done;
    if (!ui::guarded(this, [&] { done = finance::deleteEntry(session_, id); }))
        return;
    // A refusal is shown, and the query still reruns so the grid matches the store.
    if (!done->ok())
        ui::showMessage(this, done->text());
    Button1Click();
}

void Tfeiyong_chaxun::Button6Click()
{
    reportsui::exportGrid(this, DBGrid1, QStringLiteral("收支明细"));
}

} // namespace fd
