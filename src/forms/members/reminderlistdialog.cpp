/*
 * Base for the read-only reminder lists: the constructor puts one grid over model_, and every show
 * refills that model from the subclass's rows() before the window appears, so each opening shows
 * current data.
 */
#include "reminderlistdialog.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

ReminderListDialog::ReminderListDialog(Session& session, const char* objectName, const QString& title,
                                       QWidget* parent)
    : QDialog(parent), session_(session), model_(new QStandardItemModel(this))
{
    ui::belongsTo(this, session);
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1);
}

void ReminderListDialog::reload()
{
    // rows() is pure virtual, so each subclass chooses the query; it is evaluated before fillModel
    // touches the model.
    ui::guarded(this, [&] { members::fillModel(model_, rows()); });
}

void ReminderListDialog::showEvent(QShowEvent* event)
{
    // Refilling before the base showEvent means the grid already holds the fresh rows when the
    // window becomes visible.
    reload();
    QDialog::showEvent(event);
}

int ReminderListDialog::rowCount() const { return model_->rowCount(); }

} // namespace fd
