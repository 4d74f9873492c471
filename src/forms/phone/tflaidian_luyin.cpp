/*
 * A window around a RecorderPoller driven by Timer1. The poller's signals write straight into the
 * status, caller, digit and file fields, the line-count label and the diagnostic memo. They also
 * enable or disable 放音. Nothing polls until start() is called. Playback resolves the file name
 * shown in Label4 against the program folder and passes it to the injected Player. 退出 stops the
 * player and the poller before closing, so closing this way also ends the polling.
 */
#include "tflaidian_luyin.h"

#include "biz/phone/recorder.h"
#include "biz/phone/recordings.h"
#include "forms/common/ui.h"
#include "player.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fd {

TFlaidian_luyin::TFlaidian_luyin(Session& session, phone::RecorderBox& box, Player& player, QString programFolder,
                                 bool recordingOn, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), player_(player), programFolder_(std::move(programFolder))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFlaidian_luyin"));
    setWindowTitle(QStringLiteral("来电录音"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit1->setReadOnly(true);
    // The starting status, shown until the poller reports one.
    Edit1->setText(QStringLiteral("挂机"));
    Edit2 = ui::edit(this, "Edit2");
    Edit2->setReadOnly(true);
    Edit3 = ui::edit(this, "Edit3");
    Edit3->setReadOnly(true);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(QStringLiteral("共0线"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    form->addRow(QStringLiteral("摘挂机状态"), Edit1);
    form->addRow(QStringLiteral("来电号码"), Edit2);
    form->addRow(QStringLiteral("接收DTMF号码"), Edit3);
    form->addRow(QStringLiteral("录音文件"), Label4);
    form->addRow(QString(), Label5);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Button1 = ui::button(this, "Button1", QStringLiteral("放音"));
    auto* stopPlaying = ui::button(this, "Button2", QStringLiteral("停止放音"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    buttons->addWidget(Button1);
    buttons->addWidget(stopPlaying);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // The poller is given the box, this window's Timer1, the program folder and the recording
    // flag. It is parented to the window, so it is deleted with it.
    poller_ = new phone::RecorderPoller(session_, box, *Timer1, programFolder_, recordingOn, this);
    using P = phone::RecorderPoller;
    connect(poller_, &P::unavailable, this, [this](const QString& text) { ui::showMessage(this, text); });
    connect(poller_, &P::lineCountChanged, Label5, &QLabel::setText);
    connect(poller_, &P::status, Edit1, &QLineEdit::setText);
    connect(poller_, &P::callerText, Edit2, &QLineEdit::setText);
    connect(poller_, &P::digitsText, Edit3, &QLineEdit::setText);
    connect(poller_, &P::recordingFile, Label4, &QLabel::setText);
    // Playback is enabled or disabled only by the poller.
    connect(poller_, &P::playbackAllowed, Button1, &QWidget::setEnabled);
    connect(poller_, &P::diagnostic, Memo1, &QPlainTextEdit::appendPlainText);
    connect(Button1, &QPushButton::clicked, this, &TFlaidian_luyin::Button1Click);
    connect(stopPlaying, &QPushButton::clicked, this, &TFlaidian_luyin::Button2Click);
    connect(quit, &QPushButton::clicked, this, &TFlaidian_luyin::Button3Click);
    resize(460, 420);
}

TFlaidian_luyin::~TFlaidian_luyin() = default;

void TFlaidian_luyin::start() { poller_->start(); }

void TFlaidian_luyin::Button1Click()
{
    // Label4 holds what the poller last reported as the recording file. A failed resolve shows its
    // text and plays nothing.
    const Result<QString> file = phone::playableRecording(programFolder_, Label4->text());
    if (!file) {
        ui::showMessage(this, file.text());
        return;
    }
    player_.play(file.value());
}

void TFlaidian_luyin::Button2Click() { player_.stop(); }

void TFlaidian_luyin::Button3Click()
{
    // The player stops before the poller, and both stop before the window closes.
    player_.stop();
    poller_->stop();
    close();
}

} // namespace fd
