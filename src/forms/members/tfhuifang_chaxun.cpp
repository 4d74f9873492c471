/*
 * The 回访查询 log query: before each show ComboBox1 is refilled with the staff names, and rows()
 * builds a filter from the days setting plus whichever optional criteria are ticked.
 */
#include "tfhuifang_chaxun.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>

namespace fd {

TFhuifang_chaxun::TFhuifang_chaxun(Session& session, QWidget* parent)
    : LogQueryDialog(session, "TFhuifang_chaxun", QStringLiteral("回访查询"), 860, QStringLiteral("回访人员"),
                     QStringLiteral("被访客户"), parent)
{
}

void TFhuifang_chaxun::showEvent(QShowEvent* event)
{
    ui::guarded(this, [&] {
        // The current text is saved before clearing and put back as edit text, so a refresh keeps
        // the entry even when it is not in the new list.
        const QString who = ComboBox1->currentText();
        ComboBox1->clear();
        ComboBox1->addItems(members::staffNames(session_.venue()));
        ComboBox1->setEditText(who);
    });
    LogQueryDialog::showEvent(event);
}

members::Grid TFhuifang_chaxun::rows()
{
    members::FollowUpFilter f;
    f.days = days();
    if (CheckBox2->isChecked())
        f.caller = ComboBox1->currentText();
    if (CheckBox3->isChecked())
        f.customer = Edit1->text();
    return members::followUpLog(session_.venue(), f);
}

} // namespace fd
