/*
 * Shows the venue's customers in a QStandardItemModel behind a QSortFilterProxyModel, so DBGrid1
 * rows are in proxy order and every lookup goes through proxy_. Each row carries the customer id
 * under Qt::UserRole in the "id" column; currentCustomer and selectCustomer find a customer
 * through it, and currentCustomer re-reads the full record by id. Every show first refreshes
 * birthdays, then reloads the grid and the name and phone combos. New and edit open Tkehu_add
 * modally; when it is accepted, the list reloads and reselects the saved id. With pickMode set, a
 * double-click hands the customer to the opener and closes the list.
 */
#include "tkehu_list.h"

#include "biz/members/exchange.h"
#include "common/paths.h"
#include "common/sheet.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "tkehu_add.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {
// For example, n = 3 gives "查询结果：共有3条记录符合查询条件".
QString countText(int n) { return QStringLiteral("查询结果：共有%1条记录符合查询条件").arg(n); }
} // namespace

Tkehu_list::Tkehu_list(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tkehu_list"));
    setWindowTitle(QStringLiteral("客户资料"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    auto* search = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* grid = new QGridLayout(search);
    ComboBox3 = new QComboBox(search);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox4 = new QComboBox(search);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setEditable(true);
    Edit1 = ui::edit(search, "Edit1");
    Edit1->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("客户姓名"), search), 0, 0);
    grid->addWidget(ComboBox3, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户电话"), search), 0, 2);
    grid->addWidget(ComboBox4, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("手工编码"), search), 0, 4);
    grid->addWidget(Edit1, 0, 5);
    auto* find = ui::button(search, "Button5", QStringLiteral("查询"));
    grid->addWidget(find, 0, 6);
    Label5 = new QLabel(QStringLiteral("查询结果：共有0条数据符合条件"), search);
    Label5->setObjectName(QStringLiteral("Label5"));
    grid->addWidget(Label5, 1, 0, 1, 7);
    layout->addWidget(search);

    model_ = new QStandardItemModel(this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(proxy_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sort_ = new ui::GridColumnSort(DBGrid1, proxy_);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = ui::button(this, "Button1", QStringLiteral("新建"));
    auto* edit = ui::button(this, "Button2", QStringLiteral("修改"));
    auto* remove = ui::button(this, "Button4", QStringLiteral("删除"));
    auto* import = ui::button(this, "Button6", QStringLiteral("excel文件成批导入"));
    auto* help = ui::button(this, "Button7", QStringLiteral("excel文件成批导入必看"));
    auto* exportButton = ui::button(this, "Button9", QStringLiteral("导出至excel文件"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    for (QPushButton* b : {add, edit, remove, import, help, exportButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &Tkehu_list::Button1Click);
    connect(edit, &QPushButton::clicked, this, &Tkehu_list::Button2Click);
    connect(remove, &QPushButton::clicked, this, &Tkehu_list::Button4Click);
    connect(find, &QPushButton::clicked, this, &Tkehu_list::Button5Click);
    connect(import, &QPushButton::clicked, this, &Tkehu_list::Button6Click);
    connect(help, &QPushButton::clicked, this, &Tkehu_list::Button7Click);
    connect(exportButton, &QPushButton::clicked, this, &Tkehu_list::Button9Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tkehu_list::DBGrid1DblClick);
}

void Tkehu_list::showEvent(QShowEvent* event)
{
    // The base show runs first, then birthdays are refreshed before reload so the grid is built
    // from the refreshed data.
    QDialog::showEvent(event);
    ui::guarded(this, [&] {
        members::refreshBirthdays(session_);
        reload();
        fillCombos();
    });
}

void Tkehu_list::load(const members::Grid& grid)
{
    members::fillModel(model_, grid);
    // indexOf gives -1 when the grid has no "id" column, and currentCustomer then reports no
    // customer.
    idColumn_ = int(grid.columns.indexOf(QStringLiteral("id")));
    Label5->setText(countText(int(grid.rows.size())));
    // The first row becomes current so that 修改 and 删除 work without a click; this is skipped when
    // the result is empty.
    if (proxy_->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void Tkehu_list::reload() { load(members::customerGrid(session_.venue())); }

void Tkehu_list::fillCombos()
{
    const members::NamesAndPhones np = members::namesAndPhones(session_.venue());
    ComboBox3->clear();
    ComboBox4->clear();
    // Each combo gets an empty entry ahead of the names and phones.
    ComboBox3->addItem(QString());
    ComboBox4->addItem(QString());
    ComboBox3->addItems(np.names);
    ComboBox4->addItems(np.phones);
}

int Tkehu_list::rowCount() const { return proxy_->rowCount(); }

std::optional<members::Customer> Tkehu_list::currentCustomer() const
{
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid() || idColumn_ < 0)
        return std::nullopt;
    // The proxy row is mapped to its id cell in the same row, so this works under any sort. The id
    // comes from Qt::UserRole, not from the shown text, and the record is fetched again by id.
    const qlonglong id = proxy_->index(at.row(), idColumn_).data(Qt::UserRole).toLongLong();
    return members::customerById(session_.venue(), id);
}

bool Tkehu_list::selectCustomer(qlonglong id)
{
    // Linear scan in proxy order; returns false when the id is not in the grid, for example 0 when
    // nothing was saved.
    for (int r = 0; r < proxy_->rowCount(); ++r)
        if (proxy_->index(r, idColumn_).data(Qt::UserRole).toLongLong() == id) {
            DBGrid1->selectRow(r);
            // The current index is set as well as the selection, because currentCustomer reads
            // currentIndex.
            DBGrid1->setCurrentIndex(proxy_->index(r, 0));
            return true;
        }
    return false;
}

void Tkehu_list::editCustomer(const members::Customer& c, bool existing)
{
    // A local modal form, so savedId() can still be read after exec returns.
    Tkehu_add form(session_, this);
    form.editingExisting = existing ? 1 : 0;
    form.setCustomer(c);
    if (form.exec() != QDialog::Accepted)
        return;
    ui::guarded(this, [&] {
        reload();
        fillCombos();
        // The reload replaced every row, so the saved customer is found again by id.
        selectCustomer(form.savedId());
    });
}

void Tkehu_list::Button1Click()
{
    members::Customer fresh;
    // A new customer starts as 男, born today by the session clock.
    fresh.sex = QStringLiteral("男");
    fresh.birthDate = session_.clock().today();
    editCustomer(fresh, false);
}

void Tkehu_list::Button2Click()
{
    std::optional<members::Customer> c;
    // When guarded reports failure, nothing more is shown. An empty optional means no current row
    // and gives the NothingFound message.
    if (!ui::guarded(this, [&] { c = currentCustomer(); }))
        return;
    if (!c) {
        ui::showMessage(this, QString::fromUtf16(members::NothingFound));
        return;
    }
    editCustomer(*c, true);
}

void Tkehu_list::Button4Click()
{
    // The confirmation comes before the current row is checked.
    if (!ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    ui::guarded(this, [&] {
        const std::optional<members::Customer> c = currentCustomer();
        if (!c) {
            ui::showMessage(this, QString::fromUtf16(members::NothingFound));
            return;
        }
        const Result<void> r = members::deleteCustomer(session_, c->id);
        // A failed delete shows its text, but the grid and combos are still reloaded.
        if (!r)
            ui::showMessage(this, r.text());
        reload();
        fillCombos();
    });
}

void Tkehu_list::Button5Click()
{
    ui::guarded(this, [&] {
        // The combos are editable, so typed text counts as well as picked entries. The result goes
        // through load, which also updates the count label and idColumn_.
        load(members::findCustomers(session_.venue(), ComboBox3->currentText(), ComboBox4->currentText()));
    });
}

void Tkehu_list::Button6Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("excel文件成批导入"), session_.folder.path(),
                                                      QStringLiteral("客户资料 (*.xlsx *.csv)"));
    if (!path.isEmpty())
        importFile(path);
}

void Tkehu_list::importFile(const QString& path)
{
    ui::guarded(this, [&] {
        const Result<members::Imported> r = members::importCustomers(session_, path);
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        // For example, count 5 with skipped cards A01 and A02 gives a second line ending
        // "没有导入：A01、A02".
        QString text = QStringLiteral("导入完毕，共导入%1条客户资料").arg(r->count);
        if (!r->skipped.isEmpty())
            text += QStringLiteral("\n以下卡号已经存在，没有导入：") + r->skipped.join(QStringLiteral("、"));
        reload();
        fillCombos();
        ui::showMessage(this, text);
    });
}

void Tkehu_list::Button7Click()
{
    ui::showMessage(this, QStringLiteral("导入的excel文件格式如以下的例子，注意您的excel文件的第一行的标题要和示例excel文件的"
                                         "第一行相同，excel表里联系地址不可为空，否则数据会自动中断导入"));
    // The template is looked up in the session folder. If it is missing, the shipped copy is
    // tried, and only if that is missing or cannot be copied is a new one written.
    const QString name = QString::fromUtf16(members::TemplateFile);
    const QString path = session_.folder.file(name);
    if (!QFile::exists(path)) {
        // The copy shipped beside the program, else a new one.
        const QString shipped = shippedFile(name);
        // The copy is attempted only when the shipped file exists, because || short-circuits.
        if (!QFile::exists(shipped) || !QFile::copy(shipped, path)) {
            try {
                members::writeTemplate(path);
            } catch (const sheet::SheetError& e) {
                // A SheetError from writing the template ends the method here, so fileToOpen is
                // not emitted.
                ui::showMessage(this, e.text);
                return;
            }
        }
    }
    emit fileToOpen(path);
}

void Tkehu_list::Button9Click()
{
    // The save dialog proposes 会员卡表.xlsx in the session folder.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出至excel文件"),
                                                      session_.folder.file(QStringLiteral("会员卡表.xlsx")),
                                                      QStringLiteral("Excel (*.xlsx)"));
    if (!path.isEmpty())
        exportFile(path);
}

void Tkehu_list::exportFile(const QString& path)
{
    ui::guarded(this, [&] {
        const Result<void> r = members::exportCustomers(session_, path);
        ui::showMessage(this, r ? QStringLiteral("导出完毕") : r.text());
    });
}

// Edit1 is read-only, so this is the only way its text changes.
void Tkehu_list::showCode(const QString& code) { Edit1->setText(code); }

void Tkehu_list::DBGrid1DblClick()
{
    // Without a pick mode, a double-click does nothing.
    if (pickMode.isEmpty())
        return;
    std::optional<members::Customer> c;
    if (!ui::guarded(this, [&] { c = currentCustomer(); }) || !c)
        return;
    // The mode is copied before it may be cleared, so the signal still carries it. Only 销售 and 销售2
    // clear pickMode; the other modes stay set for the next opening.
    const QString mode = pickMode;
    if (mode == u"销售" || mode == u"销售2")
        pickMode.clear();
    emit customerPicked(mode, *c);
    accept();
}

} // namespace fd
