/*
 * Hosts the handheld link: it builds the pad_ocx control with the base station fields, the
 * buttons, the debug switch and a capped log, then wires each terminal event of the control to
 * answer with its own Op. answer copies the control's request fields into a handheld::Request,
 * lets host_ build the reply and writes the reply back into the control. It also reports the
 * result through the log, errorLogged, billChanged and boardChanged. The buttons drive the control
 * directly: opening from the [点菜宝] port setting, closing, and reading or writing the base station
 * parameters. getBase fills the edits from the control's fields.
 */
#include "tfdiancai_ocx.h"
#include "forms/common/ui.h"
#include "biz/session.h"
#include "print/printer.h"

#include <padform/pad_ocx.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace fd {

using ui::s;

TFdiancai_ocx::TFdiancai_ocx(Session& session, QWidget* parent, const QString& dataPath)
    : QDialog(parent), session_(session), host_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFdiancai_ocx"));
    setWindowTitle(s(u"点菜宝调试"));
    auto* layout = new QVBoxLayout(this);
    pad_ocx1 = new pad_ocx(this, dataPath);
    pad_ocx1->setObjectName(QStringLiteral("pad_ocx1"));
    layout->addWidget(pad_ocx1, 1);

    auto* form = new QFormLayout;
    // Each field gets a line edit with a starting value, labelled with its caption in the form,
    // and the created edit is returned so it can be kept in its member.
    auto edit = [&](const char* name, const char16_t* caption, const char16_t* value) {
        auto* e = new QLineEdit(s(value), this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(s(caption), e);
        return e;
    };
    Edit2 = edit("Edit2", u"速率", u"10000");
    Edit3 = edit("Edit3", u"基站地址", u"33");
    Edit4 = edit("Edit4", u"信道", u"0");
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char16_t* caption) {
        auto* b = new QPushButton(s(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    Button1 = button("Button1", u"打开");
    Button2 = button("Button2", u"关闭");
    Button3 = button("Button3", u"读基站参数");
    Button5 = button("Button5", u"写基站参数");
    CheckBox1 = new QCheckBox(s(u"调试"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    buttons->addWidget(CheckBox1);
    layout->addLayout(buttons);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The log keeps only the newest 1000 lines, so a host left running for the whole session does
    // not grow its memory without bound.
    Memo1->setMaximumBlockCount(1000);
    layout->addWidget(Memo1);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setVisible(false);
    ComboBox2->addItems(session_.printers().installed());

    // The lambda drops the bool that Button1Click returns, because nothing on a click uses it.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &TFdiancai_ocx::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFdiancai_ocx::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TFdiancai_ocx::Button5Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFdiancai_ocx::CheckBox1Click);

    using handheld::Op;
    // Pairs each terminal event of the control with the Op that host_ answers it by, so one loop
    // can make every connection.
    const struct {
        void (pad_ocx::*event)();
        Op op;
    } events[] = {
        {&pad_ocx::OnOpenTable, Op::OpenTable},         {&pad_ocx::OnConfig, Op::Config},
        {&pad_ocx::OnDownloadReason, Op::DownloadReason}, {&pad_ocx::OnDownloadNote, Op::DownloadNote},
        {&pad_ocx::OnTableChange, Op::TableChange},     {&pad_ocx::OnOrder, Op::Order},
        {&pad_ocx::OnPluDelete, Op::PluDelete},         {&pad_ocx::OnPluPush, Op::PluPush},
        {&pad_ocx::OnNote, Op::Note},                   {&pad_ocx::OnLogin, Op::Login},
        {&pad_ocx::OnAudit, Op::Audit},                 {&pad_ocx::OnOrderEnd, Op::OrderEnd},
        {&pad_ocx::OnDownloadPlu, Op::DownloadPlu},     {&pad_ocx::OnDownloadSmell, Op::DownloadSmell},
        {&pad_ocx::OnTypeVacants, Op::TypeVacants},     {&pad_ocx::OnOrderItemTemp, Op::OrderItemTemp},
        {&pad_ocx::OnSuspendPlu, Op::SuspendPlu},       {&pad_ocx::OnDownloadIndex, Op::DownloadIndex},
        {&pad_ocx::OnSendOrder, Op::SendOrder},
    };
    for (const auto& e : events) {
        const Op op = e.op;
        // op is captured by value, so each connection answers with its own Op after the loop
        // variable is gone.
        connect(pad_ocx1, e.event, this, [this, op] { answer(op); });
    }
    // The base station parameters come back through their own event and go to the edits, not to
    // host_.
    connect(pad_ocx1, &pad_ocx::OnGetBase, this, &TFdiancai_ocx::getBase);
    // The table list reaches terminals from the control's data file only.
    connect(pad_ocx1, &pad_ocx::OnDownloadTable, this, [] {});
}

TFdiancai_ocx::~TFdiancai_ocx() = default;

QString TFdiancai_ocx::logText() const
{
    return Memo1->toPlainText();
}

void TFdiancai_ocx::log(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TFdiancai_ocx::answer(handheld::Op op)
{
    handheld::Request r;
    // The request carries the terminal's address, control and version, and the field text split at
    // CRLF into one entry per line.
    r.palm = pad_ocx1->PalmAddress();
    r.control = pad_ocx1->Control();
    r.version = pad_ocx1->Version();
    r.lines = pad_ocx1->Fields().split(QStringLiteral("\r\n"));
    // Only for OrderItemTemp is the control's non-empty Text written to the log before the host
    // answers.
    if (op == handheld::Op::OrderItemTemp && !pad_ocx1->Text().isEmpty())
        log(pad_ocx1->Text());

    // host_ does the business work; from here on the method only applies the Reply it returns.
    const handheld::Reply reply = host_.handle(op, r);
    for (const QString& l : reply.log)
        log(l);
    for (const QString& e : reply.errors)
        emit errorLogged(e);
    // A reply of kind None sends nothing back to the terminal, although its log lines, errors and
    // change signals still apply.
    if (reply.kind != handheld::Reply::Kind::None) {
        // A refusal adds 128 to the command the terminal sent, and this happens before the reply
        // text is set as input.
        if (reply.kind == handheld::Reply::Kind::Refusal)
            pad_ocx1->setCommand(pad_ocx1->Command() + 128);
        pad_ocx1->setInput(reply.text);
        for (const QString& more : reply.more) {
            // Old terminals take a long bill line as frames a moment apart.
            QThread::msleep(100);
            pad_ocx1->setInput(more);
        }
    }
    if (!reply.changedTable.isEmpty())
        emit billChanged(reply.changedTable);
    // A changed table also counts as a board change, so the board refreshes whether or not the
    // reply set boardChanged.
    if (reply.boardChanged || !reply.changedTable.isEmpty())
        emit boardChanged();
}

void TFdiancai_ocx::getBase()
{
    // The fields are split into lines and mapped in order to 速率, 基站地址 and 信道, the same order
    // Button5Click writes them in. A line that is missing clears its edit; for example,
    // "9600\r\n33" gives "9600", "33" and an empty 信道.
    const QStringList lines = pad_ocx1->Fields().split(QStringLiteral("\r\n"));
    QLineEdit* edits[] = {Edit2, Edit3, Edit4};
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(i < lines.size() ? lines[i] : QString());
}

bool TFdiancai_ocx::Button1Click()
{
    // The setting is trimmed before it is matched, so " tcp " still selects the emulator and " 3 "
    // selects serial port 3.
    const QString port = session_.sz.handheldPort.trimmed();
    if (port.compare(QStringLiteral("TCP"), Qt::CaseInsensitive) == 0) {
        // The emulator path turns on the emulator only and never sets Opened.
        pad_ocx1->setEmluatorActive(1);
        return true;
    }
    bool number = false;
    const int n = port.toInt(&number);
    // A number from 1 to 255 picks the serial port by its number and clears any device path. A
    // value such as "0", "COM3" or an empty setting matches no case and returns false, leaving the
    // link as it was.
    if (number && n >= 1 && n <= 255) {
        pad_ocx1->setSerialDevice({});
        pad_ocx1->setSerialPort(n);
    } else if (port.startsWith(QStringLiteral("/dev/"))) {
        pad_ocx1->setSerialDevice(port);
    } else {
        return false;
    }
    pad_ocx1->setOpened(1);
    return true;
}

void TFdiancai_ocx::Button2Click()
{
    // Opened is cleared only when the link is open, but the emulator is switched off on every
    // close, so Close works whichever way the link was opened.
    if (pad_ocx1->Opened() != 0)
        pad_ocx1->setOpened(0);
    pad_ocx1->setEmluatorActive(0);
}

void TFdiancai_ocx::Button3Click()
{
    pad_ocx1->setCommand(24);
    pad_ocx1->setControl(255);
    pad_ocx1->setInput({});
}

void TFdiancai_ocx::Button5Click()
{
    pad_ocx1->setCommand(23);
    pad_ocx1->setControl(255);
    // The three edits are sent as CRLF-separated lines in the order getBase reads them back.
    pad_ocx1->setInput(Edit2->text() + QStringLiteral("\r\n") + Edit3->text() + QStringLiteral("\r\n") + Edit4->text());
}

void TFdiancai_ocx::CheckBox1Click()
{
    pad_ocx1->setIsDebug(CheckBox1->isChecked() ? 1 : 0);
}

void TFdiancai_ocx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The debug switch is pushed to the control each time the window is shown, so the control
    // follows the checkbox even if it was changed while the window was hidden.
    CheckBox1Click();
}

} // namespace fd
