/*
 * Edits a courier's name and phone. The dialog starts from the given Courier, saves it through
 * takeout::saveCourier and closes with accept only when the save succeeds. Return or Enter in an
 * edit moves the focus onward instead of closing the dialog.
 */
#include "tpeisongyuan_add.h"

#include "biz/session.h"
#include "forms/common/ui.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

// The courier is kept whole, so its fields other than name and phone reach saveCourier unchanged.
Tpeisongyuan_add::Tpeisongyuan_add(Session& session, const takeout::Courier& courier, QWidget* parent)
    : QDialog(parent), session_(session), courier_(courier)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tpeisongyuan_add"));
    setWindowTitle(QStringLiteral("配送员管理"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit1->setText(courier.name);
    Edit2->setText(courier.phone);
    form->addRow(QStringLiteral("员工姓名"), Edit1);
    form->addRow(QStringLiteral("联系电话"), Edit2);
    layout->addLayout(form);
    QPushButton* ok = ui::okCancelRow(this, layout);
    connect(ok, &QPushButton::clicked, this, &Tpeisongyuan_add::Button1Click);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
}

void Tpeisongyuan_add::Button1Click()
{
    takeout::Courier c = courier_;
    c.name = Edit1->text();
    c.phone = Edit2->text();
    // r stays empty if the guarded call fails; a result that is not ok shows its text and leaves
    // the dialog open.
    std::optional<Result<qlonglong>> r;
    if (!ui::guarded(this, [&] { r = takeout::saveCourier(session_, c); }) || !r)
        return;
    if (!r->ok()) {
        ui::showMessage(this, r->text());
        return;
    }
    accept();
}

// Return in Edit1 moves to Edit2, and in Edit2 to the child named Button1; returning true consumes
// the key, so the dialog's default button does not fire.
bool Tpeisongyuan_add::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                Edit2->setFocus();
            else
                findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fd
