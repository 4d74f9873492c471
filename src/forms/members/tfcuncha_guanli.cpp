/*
 * Lists the members' stored-goods lots in a read-only grid and opens TFcuncha_add to add or change
 * one. The grid is refilled on every show, on 查询, after an accepted edit and after each delete
 * attempt; the name filter applies only while CheckBox1 is ticked. Column 0 holds the lot id,
 * hidden, and currentId reads it from the current row. The editor's customer request is passed
 * outward with a pointer to the editor, which lives only while edit() runs its modal loop.
 */
#include "tfcuncha_guanli.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"
#include "tfcuncha_add.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QModelIndex>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// Turns a UTF-16 message constant into a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

} // namespace

TFcuncha_guanli::TFcuncha_guanli(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), model_(new QStandardItemModel(this))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFcuncha_guanli"));
    setWindowTitle(QStringLiteral("存茶管理"));
    resize(720, 460);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    // Adds a named menu action wired to a member slot; 退出 is added by hand below because it goes
    // to QDialog::reject instead.
    auto add = [&](const char* name, const QString& text, void (TFcuncha_guanli::*slot)()) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("N1", QStringLiteral("新增"), &TFcuncha_guanli::N1Click);
    add("N2", QStringLiteral("删除"), &TFcuncha_guanli::N2Click);
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("N3"));
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    layout->setMenuBar(bar);
    auto* group = new QGroupBox(QStringLiteral("操作"), this);
    auto* row = new QHBoxLayout(group);
    CheckBox1 = new QCheckBox(QStringLiteral("客户姓名"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = ui::edit(group, "Edit1");
    auto* find = ui::button(group, "Button1", QStringLiteral("查询"));
    row->addWidget(CheckBox1);
    row->addWidget(Edit1, 1);
    row->addWidget(find);
    layout->addWidget(group);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1, 1);
    connect(find, &QPushButton::clicked, this, &TFcuncha_guanli::Button1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFcuncha_guanli::DBGrid1DblClick);
}

void TFcuncha_guanli::showEvent(QShowEvent* event)
{
    reload();
    QDialog::showEvent(event);
}

void TFcuncha_guanli::reload()
{
    // An unticked box passes an empty name whatever Edit1 holds.
    const QString name = CheckBox1->isChecked() ? Edit1->text() : QString();
    ui::guarded(this, [&] {
        members::fillModel(model_, members::storedTeaList(session_.venue(), name));
        DBGrid1->hideColumn(0); // 编号: the row's key, not shown
    });
}

qlonglong TFcuncha_guanli::currentId() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // 0 stands for no current row; an id cell that does not parse as a number also gives 0, and
    // both callers treat 0 as nothing selected.
    return i.isValid() ? model_->item(i.row(), 0)->text().toLongLong() : 0;
}

int TFcuncha_guanli::rowCount() const { return model_->rowCount(); }

bool TFcuncha_guanli::selectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return false;
    // Column 1 is used because column 0 is hidden; currentId reads column 0 of the same row either
    // way.
    DBGrid1->setCurrentIndex(model_->index(row, 1));
    return true;
}

void TFcuncha_guanli::Button1Click() { reload(); }

void TFcuncha_guanli::edit(const members::StoredTea& lot)
{
    TFcuncha_add editor(session_, lot, this);
    // The editor is a local destroyed when this method returns, so the pointer handed out is valid
    // only until exec returns; Qt drops the connection with the editor.
    connect(&editor, &TFcuncha_add::customerListRequested, this, [this, &editor] { emit customerListRequested(&editor); });
    // The editor accepts only after a successful save, so only a saved lot triggers a reload.
    if (editor.exec() == QDialog::Accepted)
        reload();
}

// New lots start from a default-constructed StoredTea.
void TFcuncha_guanli::N1Click() { edit({}); }

void TFcuncha_guanli::DBGrid1DblClick()
{
    const qlonglong id = currentId();
    if (id == 0)
        return;
    std::optional<members::StoredTea> lot;
    // The lot is read again by id instead of from the grid cells, so the editor shows the stored
    // values.
    if (!ui::guarded(this, [&] { lot = members::storedTeaById(session_.venue(), id); }))
        return;
    // No lot with this id: after the message the grid is reloaded so it matches what is stored.
    if (!lot) {
        ui::showMessage(this, q(members::LotGone));
        reload();
        return;
    }
    edit(*lot);
}

void TFcuncha_guanli::N2Click()
{
    const qlonglong id = currentId();
    // Nothing happens without a current row or when the deletion is not confirmed.
    if (id == 0 || !ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    ui::guarded(this, [&] {
        const auto done = members::deleteStoredTea(session_, id);
        if (!done)
            ui::showMessage(this, done.text());
    });
    // The reload sits outside the guarded block, so it also runs after a reported failure.
    reload();
}

} // namespace fd
