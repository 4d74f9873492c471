#include "busynote.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace fd::ui {

BusyNote::BusyNote(QWidget* parent, const QString& text) : dialog_(new QProgressDialog(parent))
{
    dialog_->setObjectName(QStringLiteral("BusyNote"));
    dialog_->setWindowTitle(QStringLiteral("请稍候"));
    dialog_->setLabelText(text);
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 0); // no figure to show: the copy runs in one go
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->show();
    // Painted before the step blocks the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyNote::~BusyNote()
{
    dialog_->close();
    delete dialog_;
}

} // namespace fd::ui
