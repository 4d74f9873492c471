/*
 * Dialog that changes one waiter's state. The name is fixed in a label, and the state is picked or
 * typed in an editable list. 确定 hands both to setStaffState, and the dialog closes only when that
 * succeeds.
 */
#include "tffuwuyuan_zhuangtai.h"
#include "biz/basedata/people.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace fd {

namespace bd = basedata;

using ui::s;

TFfuwuyuan_zhuangtai::TFfuwuyuan_zhuangtai(Session& session, const QString& name, const QString& state,
                                           QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFfuwuyuan_zhuangtai"));
    setWindowTitle(s(u"更改服务员状态"));
    Label1 = new QLabel(name, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The list is editable, so a state other than 闲 or 忙 can be typed.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({s(u"闲"), s(u"忙")});
    // On an editable combo box this sets the edit text even when `state` is neither of the two
    // entries.
    ComboBox1->setCurrentText(state);
    Button1 = ui::button(this, "Button1", s(u"确定"));
    Button2 = ui::button(this, "Button2", s(u"取消"));
    auto* form = new QFormLayout(this);
    form->addRow(s(u"姓名"), Label1);
    form->addRow(s(u"状态"), ComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    form->addRow(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFfuwuyuan_zhuangtai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFfuwuyuan_zhuangtai::Button1Click()
{
    ui::guarded(this, [&] {
        // currentText() is what is shown or typed, so a typed state is sent as it stands. A
        // refusal is shown and the dialog stays open.
        const Result<void> done = bd::setStaffState(session_, Label1->text(), ComboBox1->currentText());
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        accept();
    });
}

} // namespace fd
