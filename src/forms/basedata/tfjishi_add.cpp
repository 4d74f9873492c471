/*
 * Dialog that creates or edits one time-charge rate. The constructor builds the form, then fills
 * it from the stored rate named `original`, or from a default Rate. 确定 reads the fields back into
 * a Rate, checks the whole-number fields and picks the charging method from the radio buttons. It
 * then passes the Rate and the original name to saveRate, and the dialog closes only when that
 * succeeds.
 */
#include "tfjishi_add.h"
#include "biz/basedata/places.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fd {

using ui::s;

namespace {
// Formats an hour as "HH:00:00"; for example, 7 gives "07:00:00" and 24 gives "24:00:00".
QString hour(int h) { return QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')); }
} // namespace

TFjishi_add::TFjishi_add(Session& session, const QString& original, QWidget* parent)
    : QDialog(parent), session_(session), original_(original)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFjishi_add"));
    setWindowTitle(s(u"计时费率设置"));
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit2->setText(QStringLiteral("0"));
    RadioButton1 = new QRadioButton(s(u"按一个计费单位计费"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(s(u"不足半个小时不收，过半个小时按一个计费单位计费"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(s(u"按时间片"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    Edit3 = ui::edit(this, "Edit3");
    Edit3->setText(QStringLiteral("15"));
    CheckBox1 = new QCheckBox(s(u"不足半小时的按半小时收取"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Start hours run from 0 to 23 and end hours from 1 to 24, and each entry carries its hour as
    // item data.
    for (int h = 0; h < 24; ++h)
        ComboBox1->addItem(hour(h), h);
    for (int h = 1; h <= 24; ++h)
        ComboBox2->addItem(hour(h), h);
    Edit4 = ui::edit(this, "Edit4");
    Button1 = ui::button(this, "Button1", s(u"确定"));
    Button2 = ui::button(this, "Button2", s(u"取消"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(s(u"名称"), Edit1);
    auto* free = new QHBoxLayout;
    free->addWidget(new QLabel(s(u"客户进店"), this));
    free->addWidget(Edit2);
    free->addWidget(new QLabel(s(u"分钟内按0元收取"), this));
    form->addRow(free);
    layout->addLayout(form);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    auto* slices = new QHBoxLayout;
    slices->addWidget(RadioButton3);
    slices->addWidget(Edit3);
    slices->addWidget(new QLabel(s(u"分钟"), this));
    slices->addWidget(CheckBox1);
    layout->addLayout(slices);
    auto* band = new QHBoxLayout;
    band->addWidget(new QLabel(s(u"开始时间"), this));
    band->addWidget(ComboBox1);
    band->addWidget(new QLabel(s(u"结束时间"), this));
    band->addWidget(ComboBox2);
    band->addWidget(new QLabel(s(u"单价"), this));
    band->addWidget(Edit4);
    band->addWidget(new QLabel(s(u"元/小时"), this));
    layout->addLayout(band);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // A default Rate fills the fields when original_ is empty or when no stored rate has that
    // name.
    basedata::Rate r;
    if (!original_.isEmpty())
        if (auto stored = basedata::rate(session_, original_))
            r = *stored;
    Edit1->setText(r.name);
    Edit2->setText(QString::number(r.freeMinutes));
    RadioButton1->setChecked(r.method == basedata::RoundWholeUnit);
    RadioButton2->setChecked(r.method == basedata::RoundHalfHour);
    RadioButton3->setChecked(r.method == basedata::RoundSlices);
    Edit3->setText(QString::number(r.sliceMinutes));
    CheckBox1->setChecked(r.halfHourAsHalf);
    // The start index equals the hour. End hours begin at 1, so an endHour of 24 sits at index 23.
    ComboBox1->setCurrentIndex(r.startHour);
    ComboBox2->setCurrentIndex(r.endHour - 1);
    // When the rate has no price, the price field is left empty.
    Edit4->setText(r.price ? r.price->toString() : QString());

    connect(Button1, &QPushButton::clicked, this, &TFjishi_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFjishi_add::Button1Click()
{
    ui::guarded(this, [&] {
        basedata::Rate r;
        r.name = Edit1->text();
        bool ok = false;
        // An empty field means no free minutes. Text such as "abc" fails toInt and is refused just
        // below.
        r.freeMinutes = Edit2->text().trimmed().isEmpty() ? 0 : Edit2->text().trimmed().toInt(&ok);
        if (!Edit2->text().trimmed().isEmpty() && !ok) {
            ui::showMessage(this, s(u"分钟数请填写整数"));
            return;
        }
        // The slices button wins over the half-hour one, and with none checked the rate charges by
        // whole unit.
        r.method = QString::fromUtf16(RadioButton3->isChecked()   ? basedata::RoundSlices
                                      : RadioButton2->isChecked() ? basedata::RoundHalfHour
                                                                  : basedata::RoundWholeUnit);
        // The slice length must be a whole number only when slices are chosen. Otherwise an
        // unreadable value falls back to 15; for example, "x" with RadioButton1 checked gives 15.
        r.sliceMinutes = Edit3->text().trimmed().toInt(&ok);
        if (RadioButton3->isChecked() && !ok) {
            ui::showMessage(this, s(u"计费时间片请填写整数"));
            return;
        }
        if (!ok)
            r.sliceMinutes = 15;
        r.halfHourAsHalf = CheckBox1->isChecked();
        // Both hours come from item data, not the index, so the 1-based end list needs no
        // correction here.
        r.startHour = ComboBox1->currentData().toInt();
        r.endHour = ComboBox2->currentData().toInt();
        r.price = ui::gridutil::optionalMoney(Edit4);
        // original_ names the stored rate to replace and is empty for a new one. A refusal is
        // shown and the dialog stays open.
        const Result<void> done = basedata::saveRate(session_, original_, r);
        if (!done) {
            ui::showMessage(this, done.text());
            // When the refused rate has no price, focus moves to the price field so one can be
            // typed.
            if (!r.price)
                Edit4->setFocus();
            return;
        }
        accept();
    });
}

} // namespace fd
