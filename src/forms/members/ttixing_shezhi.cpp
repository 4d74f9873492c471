/*
 * Edits the two after-login reminders, 生日提醒 and 未消费提醒, each with a day count. showEvent loads the
 * stored settings into the boxes and edits. Each edit is visible only while its box is ticked.
 * Button1Click saves all four values at once, but only after both day counts pass daysOf. It
 * reports either the settings-done text or the save error.
 */
#include "ttixing_shezhi.h"

#include "biz/members/followups.h"
#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace fd {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// A typed whole number of days; nothing, after saying so, when it is none.
std::optional<int> daysOf(QWidget* parent, const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Accepts 0 through 366 inclusive after trimming. For example, " 30 " gives 30, while "-1",
    // "400" or "abc" show DaysOutOfRange.
    if (!ok || n < 0 || n > 366) {
        ui::showMessage(parent, q(members::DaysOutOfRange));
        return std::nullopt;
    }
    return n;
}

} // namespace

Ttixing_shezhi::Ttixing_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Ttixing_shezhi"));
    setWindowTitle(QStringLiteral("登陆后提醒设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    CheckBox1 = members::checkBox(this, "CheckBox1", QStringLiteral("生日提醒"));
    Edit1 = ui::edit(this, "Edit1");
    CheckBox2 = members::checkBox(this, "CheckBox2", QStringLiteral("未消费提醒"));
    Edit2 = ui::edit(this, "Edit2");
    form->addWidget(CheckBox1, 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("天"), this), 0, 2);
    form->addWidget(CheckBox2, 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("天"), this), 1, 2);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = ui::button(this, "Button1", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button2", QStringLiteral("退出"));
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    connect(CheckBox1, &QCheckBox::toggled, Edit1, &QWidget::setVisible);
    connect(CheckBox2, &QCheckBox::toggled, Edit2, &QWidget::setVisible);
    connect(ok, &QPushButton::clicked, this, &Ttixing_shezhi::Button1Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void Ttixing_shezhi::showEvent(QShowEvent* event)
{
    // Loading is guarded, but the visibility lines below run even if it fails, so the edits always
    // match the boxes.
    ui::guarded(this, [&] {
        const members::ReminderSettings r = members::reminderSettings(session_.venue());
        CheckBox1->setChecked(r.birthdays);
        Edit1->setText(QString::number(r.birthdayDays));
        CheckBox2->setChecked(r.noVisit);
        Edit2->setText(QString::number(r.noVisitDays));
    });
    // This is set by hand because setChecked emits toggled only when the state changes, which can
    // leave an edit's visibility stale.
    Edit1->setVisible(CheckBox1->isChecked());
    Edit2->setVisible(CheckBox2->isChecked());
    QDialog::showEvent(event);
}

void Ttixing_shezhi::Button1Click()
{
    // Both counts are checked even when their box is unticked. The first bad one stops the save,
    // and its message is the only one shown.
    const auto birthdayDays = daysOf(this, Edit1->text());
    if (!birthdayDays)
        return;
    const auto noVisitDays = daysOf(this, Edit2->text());
    if (!noVisitDays)
        return;
    // The field order follows ReminderSettings: birthdays, birthdayDays, noVisit, noVisitDays.
    const members::ReminderSettings r{CheckBox1->isChecked(), *birthdayDays, CheckBox2->isChecked(), *noVisitDays};
    ui::guarded(this, [&] {
        const auto done = members::saveReminderSettings(session_, r);
        ui::showMessage(this, done ? q(members::SettingsDone) : done.text());
    });
}

} // namespace fd
