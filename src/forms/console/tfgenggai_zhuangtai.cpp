/*
 * A dialog that shows one table's number and state, with three buttons that ask the board layer to
 * make the table free, out of service or dirty. setTable must run before the dialog is shown,
 * because change reads the table number back from Label2. After any attempt that does not throw,
 * the dialog tells the console to go back to the current slot and refresh, then closes.
 */
#include "tfgenggai_zhuangtai.h"
#include "biz/session.h"
#include "biz/console/tablestate.h"
#include "common/dberror.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFgenggai_zhuangtai::TFgenggai_zhuangtai(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFgenggai_zhuangtai"));
    setWindowTitle(QStringLiteral("更改状态"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label2 = ui::label(this, "Label2");
    Label4 = ui::label(this, "Label4");
    form->addRow(QStringLiteral("餐台名称："), Label2);
    form->addRow(QStringLiteral("当前状态："), Label4);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    // Each entry pairs a button name and caption with the state it requests; each slot captures
    // its state string by value.
    const struct { const char* name; const char16_t* caption; const char16_t* state; } choices[] = {
        {"Button1", u"变为空闲", u"空闲"}, {"Button2", u"变为停用", u"停用"}, {"Button3", u"变为脏台", u"脏台"}};
    for (const auto& c : choices) {
        auto* b = new QPushButton(QString::fromUtf16(c.caption), this);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setAutoDefault(false);
        const QString state = QString::fromUtf16(c.state);
        connect(b, &QPushButton::clicked, this, [this, state] { change(state); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

void TFgenggai_zhuangtai::setTable(const QString& tableNo, const QString& state)
{
    Label2->setText(tableNo);
    Label4->setText(state);
}

void TFgenggai_zhuangtai::change(const QString& state)
{
    // A refused change still reaches the signals below; only a database error skips them and
    // leaves the dialog open.
    try {
        if (const Result<void> r = board::changeTableState(session_, Label2->text(), state); !r)
            ui::showMessage(this, r.text());
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    emit currentSlotWanted();
    emit boardChanged();
    accept();
}

} // namespace fd
