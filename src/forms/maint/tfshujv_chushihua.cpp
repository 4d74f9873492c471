/*
 * The data initialisation dialog: a password box, one check box per maint::AllDataGroups entry,
 * and one more for the audit log. Button1Click checks the password and asks for confirmation. It
 * then collects the ticked groups into an InitialiseRequest and runs maint::initialiseData under a
 * busy note, emitting initialised on success.
 */
#include "tfshujv_chushihua.h"
#include "biz/maint/initialise.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/maint/busynote.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

TFshujv_chushihua::TFshujv_chushihua(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFshujv_chushihua"));
    setWindowTitle(QStringLiteral("数据初始化"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入初始化密码"), this));
    Edit1 = ui::edit(this, "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    layout->addWidget(Edit1);
    auto* boxes = new QGridLayout;
    int i = 0;
    // Boxes are made in AllDataGroups order and Button1Click walks the same order, so box i maps
    // back to the group it was captioned with; laid out two to a row, the sixth box (i = 5) lands
    // in row 2, column 1.
    for (maint::DataGroup g : maint::AllDataGroups) {
        CheckBox[i] = new QCheckBox(maint::dataGroupCaption(g), this);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        boxes->addWidget(CheckBox[i], i / 2, i % 2);
        ++i;
    }
    CheckBox8 = new QCheckBox(QStringLiteral("审计日志"), this);
    CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
    boxes->addWidget(CheckBox8, i / 2, i % 2);
    layout->addLayout(boxes);
    auto* row = new QHBoxLayout;
    Button1 = ui::button(this, "Button1", QStringLiteral("初始化"));
    Button2 = ui::button(this, "Button2", QStringLiteral("退出"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TFshujv_chushihua::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFshujv_chushihua::showEvent(QShowEvent* event)
{
    // The password is cleared before every show, so it is never left in the box from an earlier
    // use.
    Edit1->clear();
    QDialog::showEvent(event);
}

void TFshujv_chushihua::Button1Click()
{
    if (auto ok = maint::checkInitPassword(session_, Edit1->text()); !ok) {
        ui::showMessage(this, ok.text());
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确实要数据初始化吗？"), true))
        return;
    maint::InitialiseRequest req;
    req.password = Edit1->text();
    int i = 0;
    for (maint::DataGroup g : maint::AllDataGroups)
        if (CheckBox[i++]->isChecked())
            req.groups << g;
    req.clearJournal = CheckBox8->isChecked();
    Result<void> r;
    const bool ran = ui::guarded(this, [&] {
        // The busy note lives only inside the lambda, so it closes before any result message
        // appears.
        ui::BusyNote busy(this, QStringLiteral("正在初始化数据，请稍候…"));
        r = maint::initialiseData(session_, req);
    });
    if (!ran)
        return;
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    // Sent only after a run that completed and succeeded; a refusal or an aborted run leaves it
    // unsent.
    emit initialised();
    ui::showMessage(this, QStringLiteral("数据初始化完毕！！"));
}

} // namespace fd
