/*
 * Implements a modal parameter window with four groups: link, radio, system and debug settings.
 * fill copies a PadSettings into the editors before the dialog runs. After the dialog is accepted,
 * take parses the editors back into a new PadSettings. take fails on the first numeric field that
 * does not parse, and reports that field's label through the error argument. The serial baud rate
 * is a fixed label, not an editable field.
 */
#include "tfrm_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace padform {

namespace {

QLineEdit* edit(QWidget* parent, const char* name, bool digitsOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The pattern also allows an empty field, which the validator lets through but take rejects as
    // not a number. Digits only means a minus sign cannot be typed.
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

TfrmSet::TfrmSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSet"));
    setWindowTitle(QStringLiteral("参数设置..."));

    auto* comm = new QGroupBox(QStringLiteral("通讯配置"), this);
    SrlPort = edit(comm, "SrlPort", true);
    auto* srlBaud = new QLabel(QStringLiteral("115200"), comm);
    srlBaud->setObjectName(QStringLiteral("srlBaud"));
    auto* commForm = new QFormLayout(comm);
    commForm->addRow(QStringLiteral("串行端口"), SrlPort);
    commForm->addRow(QString(), srlBaud);

    auto* radio = new QGroupBox(QStringLiteral("无线配置"), this);
    baseaddress = edit(radio, "baseaddress", true);
    channel = edit(radio, "channel", true);
    Rate = edit(radio, "Rate", true);
    auto* radioForm = new QFormLayout(radio);
    radioForm->addRow(QStringLiteral("基站地址"), baseaddress);
    radioForm->addRow(QStringLiteral("信道"), channel);
    radioForm->addRow(QStringLiteral("速率"), Rate);

    auto* system = new QGroupBox(QStringLiteral("系统配置"), this);
    Company = edit(system, "Company", false);
    timerover = edit(system, "timerover", true);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(timerover);
    timeRow->addWidget(new QLabel(QStringLiteral("秒"), system));
    ComboBox1 = new QComboBox(system);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("中文"), QStringLiteral("英文")});
    Edit1 = edit(system, "Edit1", false);
    CheckBox1 = check(system, "CheckBox1", QStringLiteral("退出提示"));
    CheckBox2 = check(system, "CheckBox2", QStringLiteral("演示功能"));
    CheckBox3 = check(system, "CheckBox3", QStringLiteral("按键声音"));
    CheckBox4 = check(system, "CheckBox4", QStringLiteral("菜单布局下载允许"));
    auto* systemForm = new QFormLayout(system);
    systemForm->addRow(QStringLiteral("公司名称"), Company);
    systemForm->addRow(QStringLiteral("超时"), timeRow);
    systemForm->addRow(QStringLiteral("使用语言"), ComboBox1);
    systemForm->addRow(QStringLiteral("验证信息"), Edit1);
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        systemForm->addRow(c);

    auto* debug = new QGroupBox(QStringLiteral("调试配置"), this);
    // These two port editors have no digit validator. take is what rejects text that is not a
    // number.
    edtCPort = edit(debug, "edtCPort", false);
    edtSPort = edit(debug, "edtSPort", false);
    edtRemoteHost = edit(debug, "edtRemoteHost", false);
    auto* debugForm = new QFormLayout(debug);
    debugForm->addRow(QStringLiteral("远程端口"), edtCPort);
    debugForm->addRow(QStringLiteral("本地端口"), edtSPort);
    debugForm->addRow(QStringLiteral("远端主机"), edtRemoteHost);

    auto* ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* g : {comm, radio, system, debug})
        layout->addWidget(g);
    layout->addLayout(buttons);
}

void TfrmSet::fill(const PadSettings& s)
{
    SrlPort->setText(QString::number(s.serialPort));
    baseaddress->setText(QString::number(s.baseAddress));
    channel->setText(QString::number(s.channel));
    Rate->setText(QString::number(s.rfRate));
    Company->setText(s.company);
    timerover->setText(QString::number(s.timeOut));
    // An index outside the two languages falls back to the first entry.
    ComboBox1->setCurrentIndex(s.language >= 0 && s.language < ComboBox1->count() ? s.language : 0);
    Edit1->setText(s.checkInfo);
    CheckBox1->setChecked(s.noteExit != 0);
    CheckBox2->setChecked(s.toDemo != 0);
    CheckBox3->setChecked(s.toBeep != 0);
    // The box is checked only when the value is exactly 1.
    CheckBox4->setChecked(s.canDownloadMenu == 1);
    edtCPort->setText(QString::number(s.remotePort));
    edtSPort->setText(QString::number(s.localPort));
    edtRemoteHost->setText(s.remoteHost);
}

std::optional<PadSettings> TfrmSet::take(QString& error) const
{
    PadSettings s;
    // Each entry ties an editor to the label used in the error text and to the field its parsed
    // value goes into.
    struct Number {
        const QLineEdit* edit;
        const char16_t* label;
        int* into;
    } numbers[] = {
        {SrlPort, u"串行端口", &s.serialPort},   {baseaddress, u"基站地址", &s.baseAddress},
        {channel, u"信道", &s.channel},          {Rate, u"速率", &s.rfRate},
        {timerover, u"超时", &s.timeOut},        {edtCPort, u"远程端口", &s.remotePort},
        {edtSPort, u"本地端口", &s.localPort},
    };
    for (const Number& n : numbers) {
        bool ok = false;
        *n.into = n.edit->text().trimmed().toInt(&ok);
        if (!ok) {
            // For example, an empty 超时 field gives the error "超时不是数字", and the fields after it are
            // not parsed.
            error = QStringLiteral("%1不是数字").arg(QString::fromUtf16(n.label));
            return std::nullopt;
        }
    }
    // The text fields are taken as typed, with no cutting and no trimming.
    s.company = Company->text();
    s.language = ComboBox1->currentIndex();
    s.checkInfo = Edit1->text();
    s.noteExit = CheckBox1->isChecked() ? 1 : 0;
    s.toDemo = CheckBox2->isChecked() ? 1 : 0;
    s.toBeep = CheckBox3->isChecked() ? 1 : 0;
    s.canDownloadMenu = CheckBox4->isChecked() ? 1 : 0;
    s.remoteHost = edtRemoteHost->text();
    return s;
}

} // namespace padform
