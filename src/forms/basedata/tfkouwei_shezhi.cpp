/*
 * Edits the list of tastes offered when ordering: a grid of taste number and text, and one edit
 * box that either renames the selected taste or names a new one. The flag inserting_ decides
 * which, and setInserting keeps the Add and Save buttons in step with it. Save calls addTaste or
 * updateTaste and reloads on success. Delete doubles as cancel while a new taste is being typed.
 */
#include "tfkouwei_shezhi.h"
#include "biz/basedata/people.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"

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

Tfkouwei_shezhi::Tfkouwei_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tfkouwei_shezhi"));
    setWindowTitle(s(u"口味设置"));
    // Column 1 holds the taste text, which every currentText(DBGrid1, 1) call below reads back
    // into Edit1.
    DBGrid1 = g::makeGrid(this, "DBGrid1", {s(u"口味编号"), s(u"口味")});
    Edit1 = ui::edit(this, "Edit1");
    Button1 = ui::button(this, "Button1", s(u"添加"));
    Button2 = ui::button(this, "Button2", s(u"保存"));
    Button3 = ui::button(this, "Button3", s(u"删除"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(s(u"口味"), this));
    row->addWidget(Edit1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(Button3);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfkouwei_shezhi::Button3Click);
    // Enter in the box saves, as "保存" does.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        // Save is disabled outside insert mode when the grid is empty, so Enter then does nothing.
        if (Button2->isEnabled())
            Button2Click();
    });
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, [this] {
        // While inserting, a selection change must not overwrite the new name being typed.
        if (!inserting_)
            Edit1->setText(g::currentText(DBGrid1, 1));
    });
    // Loading comes before setInserting so rowCount already reflects the tastes when Save's
    // enabled state is worked out.
    ui::guarded(this, [&] { reload(); });
    setInserting(false);
}

void Tfkouwei_shezhi::reload()
{
    std::vector<QStringList> rows;
    QList<qlonglong> keys;
    for (const auto& t : bd::tastes(session_)) {
        // The taste number is kept both as the visible first column and as the row key that
        // currentKey returns.
        rows.push_back({QString::number(t.no), t.text});
        keys << t.no;
    }
    g::fill(DBGrid1, rows, keys);
    Edit1->setText(g::currentText(DBGrid1, 1));
}

void Tfkouwei_shezhi::setInserting(bool inserting)
{
    inserting_ = inserting;
    Button1->setEnabled(!inserting);
    // Save needs either a new taste or an existing row to update; an empty grid outside insert
    // mode leaves it disabled.
    Button2->setEnabled(inserting || DBGrid1->rowCount() > 0);
}

void Tfkouwei_shezhi::Button1Click()
{
    // Add is disabled until insert mode ends, so a second Add cannot be started over the first.
    setInserting(true);
    Edit1->clear();
    Edit1->setFocus();
}

void Tfkouwei_shezhi::Button2Click()
{
    ui::guarded(this, [&] {
        // The mode picks the call: a new taste takes only the text, an update also needs the
        // selected row's taste number.
        const Result<void> done = inserting_ ? bd::addTaste(session_, Edit1->text())
                                             : bd::updateTaste(session_, g::currentKey(DBGrid1), Edit1->text());
        // On failure the dialog stays in its mode with the typed text kept, so the user can
        // correct it.
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        setInserting(false);
        reload();
    });
}

void Tfkouwei_shezhi::Button3Click()
{
    // In insert mode this button cancels: it leaves the mode and puts back the selected row's text
    // instead of deleting.
    if (inserting_) {
        setInserting(false);
        Edit1->setText(g::currentText(DBGrid1, 1));
        return;
    }
    if (DBGrid1->rowCount() == 0 || !ui::confirm(this, s(u"确实要进行删除吗？？"), true))
        return;
    // The key is read after confirmation so the row deleted is the one selected when the user
    // agreed.
    const qlonglong no = g::currentKey(DBGrid1);
    ui::guarded(this, [&] {
        bd::deleteTaste(session_, no);
        reload();
    });
}

} // namespace fd
