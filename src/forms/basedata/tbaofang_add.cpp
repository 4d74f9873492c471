/*
 * Dialog that creates or edits one area. The constructor lists the rate names and shows the bath
 * fee only for bath venues. For an existing area it fills the fields from the stored one. 确定 sends
 * the fields and the original name to saveArea, and the dialog closes only when that succeeds.
 */
#include "tbaofang_add.h"
#include "biz/basedata/places.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fd {

using ui::s;

Tbaofang_add::Tbaofang_add(Session& session, const QString& original, QWidget* parent)
    : QDialog(parent), session_(session), original_(original)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tbaofang_add"));
    setWindowTitle(s(u"包房设置"));
    Edit1 = ui::edit(this, "Edit1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The leading blank entry lets an area be saved with no rate.
    ComboBox1->addItem(QString());
    const QStringList rates = basedata::rateNames(session_);
    ComboBox1->addItems(rates);
    // A new venue has no rate yet: say where one is made.
    Label4 = new QLabel(s(u"还没有计时标准，请先在 计时设置 中增加费率"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    // The hint is shown only while rateNames returned nothing.
    Label4->setVisible(rates.isEmpty());
    Edit2 = ui::edit(this, "Edit2");
    Label3 = new QLabel(s(u"收取浴资"), this);
    Button1 = ui::button(this, "Button1", s(u"确定"));
    Button2 = ui::button(this, "Button2", s(u"取消"));

    auto* form = new QFormLayout(this);
    form->addRow(s(u"包房类型"), Edit1);
    form->addRow(s(u"计时标准"), ComboBox1);
    form->addRow(Label4);
    form->addRow(Label3, Edit2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);

    // The bath fee belongs to bath centres only.
    const bool bath = session_.venueTypeWord() == u"洗浴";
    Label3->setVisible(bath);
    Edit2->setVisible(bath);

    // An empty original_ means a new area and leaves the fields blank. Otherwise every area whose
    // name matches fills the fields, so the last match wins.
    if (!original_.isEmpty())
        for (const auto& a : basedata::areas(session_))
            if (a.name == original_) {
                Edit1->setText(a.name);
                ComboBox1->setCurrentText(a.rate);
                Edit2->setText(a.bathFee.toString());
            }
    connect(Button1, &QPushButton::clicked, this, &Tbaofang_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tbaofang_add::Button1Click()
{
    ui::guarded(this, [&] {
        const basedata::Area a{Edit1->text(), ComboBox1->currentText(), ui::gridutil::money(Edit2)};
        // original_ tells saveArea which stored area to replace, or none when it is empty. A
        // refusal is shown and the dialog stays open.
        const Result<void> done = basedata::saveArea(session_, original_, a);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        accept();
    });
}

} // namespace fd
