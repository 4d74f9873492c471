// Caller ID: the box chosen at login, its poller on the console's Timer1, the
// call log and the call panel.
#include "biz/members/customers.h"
#include "biz/phone/calllog.h"
#include "biz/phone/poller.h"
#include "biz/phone/recorder.h"
#include "biz/phone/wavfile.h"
#include "biz/session.h"
#include "common/paths.h"
#include "controller.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/members/tkehu_list.h"
#include "forms/phone/player.h"
#include "forms/phone/tflaidian_luyin.h"
#include "forms/phone/tlaidian_jilu.h"
#include "forms/phone/txiaoshou2.h"

#include <QAction>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace fd {

namespace {

// Recordings through Qt Multimedia, made on the first playback.
class MediaPlayer final : public Player {
public:
    // The player and its output are made on the first call and reused. Each call sets a new source
    // and starts it, which replaces whatever was playing.
    void play(const QString& file) override
    {
        if (!player_) {
            player_ = std::make_unique<QMediaPlayer>();
            output_ = std::make_unique<QAudioOutput>();
            player_->setAudioOutput(output_.get());
        }
        player_->setSource(QUrl::fromLocalFile(file));
        player_->play();
    }
    void stop() override
    {
        // Before any playback there is no player, and stop does nothing.
        if (player_)
            player_->stop();
    }

private:
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

// One call's sound from the sound card's input, written as it comes.
class MicrophoneRecording final : public phone::SoundRecording {
public:
    bool start(const QString& file)
    {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        if (input.isNull())
            return false;
        // Telephone sound: 8 kHz mono is all a line carries.
        QAudioFormat format;
        format.setSampleRate(8000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // If the device refuses 8 kHz mono, its preferred rate and channels are kept with 16-bit
        // samples forced, because the writer is opened for 16 bits. If that format fails too,
        // nothing is recorded.
        if (!input.isFormatSupported(format)) {
            format = input.preferredFormat();
            format.setSampleFormat(QAudioFormat::Int16);
            if (!input.isFormatSupported(format))
                return false;
        }
        // The WAV header is written from the format actually used, for example 44100 Hz, 2
        // channels and 16 bits when the fallback was taken.
        if (!writer_.open(file, {format.sampleRate(), format.channelCount(), 16}))
            return false;
        source_ = std::make_unique<QAudioSource>(input, format);
        device_ = source_->start();
        // A source that cannot start leaves no half-written file: the writer is finished and the
        // file removed.
        if (!device_) {
            writer_.finish();
            QFile::remove(file);
            return false;
        }
        // context_ is the connection's context, so the connection ends when this recording is
        // destroyed. Each chunk is written as it arrives.
        QObject::connect(device_, &QIODevice::readyRead, &context_, [this] { writer_.write(device_->readAll()); });
        return true;
    }
    ~MicrophoneRecording() override
    {
        // Whatever is still buffered is written before the source stops and the writer finishes,
        // so the end of the call is kept.
        if (device_)
            writer_.write(device_->readAll());
        if (source_)
            source_->stop();
        writer_.finish();
    }

private:
    QObject context_;
    phone::WavWriter writer_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
};

class Microphone final : public phone::SoundSource {
public:
    std::unique_ptr<phone::SoundRecording> record(const QString& file) override
    {
        auto r = std::make_unique<MicrophoneRecording>();
        // A recording that fails to start is discarded, and the caller receives null.
        if (!r->start(file))
            return nullptr;
        return r;
    }
};

} // namespace

void Controller::wirePhone()
{
    // A call must always be answerable: the counter's dialogs block the
    // counter, never the phone-order windows.
    ui::keepDialogsModalToTheirWindow(this);
    connect(main_->takeCommand(QStringLiteral("N54")), &QAction::triggered, this, &Controller::openCallLog);
    connect(main_, &Tmain::callLogRequested, this, &Controller::openCallLog);
    // Caller ID starts only at the first showing. Any later start finds the poller or recorder
    // already there and returns.
    connect(main_, &Tmain::firstShown, this, [this] { startCallerId(); });
    connect(main_, &Tmain::quickOrderRequested, this, &Controller::quickOrder);
}

Txiaoshou2* Controller::phoneOrder(const QString& number) const
{
    // Keys are lower-case numbers, so a number with letters in another case finds the same window.
    const auto it = phoneOrders_.find(number.toLower());
    return it == phoneOrders_.end() ? nullptr : it->second.data();
}

Txiaoshou2& Controller::openPhoneOrder(const QString& number, const QDateTime& callTime, const QString& caption)
{
    auto* w = new Txiaoshou2(session_, number, callTime, caption);
    // The window is registered before any of its signals can fire. A later window for the same key
    // replaces the entry.
    phoneOrders_[number.toLower()] = w;
    // On close the entry is removed by the number the window reports. Then the call list is
    // reloaded and the window is deleted on a later pass of the event loop.
    connect(w, &Txiaoshou2::closed, this, [this, w](const QString& n) {
        phoneOrders_.erase(n.toLower());
        retiredOrders_.push_back(w);
        main_->reloadCalls();
        w->deleteLater();
    });
    connect(w, &Txiaoshou2::tablesChanged, main_, &Tmain::shuaxinmain);
    connect(w, &Txiaoshou2::customerListRequested, w, [this, w] {
        // "销售2": the pick fills this window and brings it to front.
        pickCustomer(w, QStringLiteral("销售2"), [w](const members::Customer& c) {
            w->takeCustomer({QString::number(c.id), c.name, c.phone, c.address, c.area, c.position, c.company,
                             c.remark});
            w->raise();
            w->activateWindow();
        });
    });
    w->show();
    // Button6Click runs before the tab is chosen. The tab follows the after-call setting: takeout
    // for TakeoutOrder, reservation for any other value.
    w->Button6Click();
    w->openTab(session_.sz.afterCallAction == AfterCallAction::TakeoutOrder ? Txiaoshou2::Takeout
                                                                          : Txiaoshou2::Reservation);
    return *w;
}

void Controller::quickOrder(const QString& typed)
{
    QString number = typed.trimmed();
    if (number.isEmpty()) {
        ui::showMessage(main_, QStringLiteral("请输入电话号码"));
        return;
    }
    // The typed text goes through callerNumber, the same form incoming calls are looked up by, so
    // a number whose window is already open is found and raised instead of opening a second
    // window.
    number = phone::callerNumber(number);
    if (Txiaoshou2* open = phoneOrder(number)) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Not a call: nothing is logged.
    openPhoneOrder(number, session_.now(), QStringLiteral("订餐：") + number);
}

Player& Controller::player()
{
    if (!player_)
        player_ = std::make_unique<MediaPlayer>();
    return *player_;
}

void Controller::openCallLog()
{
    // An operator without the call-log right gets a message and no window.
    if (!session_.hasRight(phone::CallLogGroup, phone::CallLogRight)) {
        ui::showMessage(main_, QStringLiteral("该操作员没有该权限"));
        return;
    }
    Tlaidian_jilu w(session_, player(), session_.folder.path(), main_);
    connect(&w, &Tlaidian_jilu::callsChanged, main_, &Tmain::reloadCalls);
    w.exec();
    // Playback started from the log is stopped once the log closes.
    player().stop();
}

void Controller::startCallerId(std::unique_ptr<phone::CallerIdBox> box)
{
    // A second start is refused when either kind of device is already running.
    if (poller_ || recorderWindow_)
        return;
    const CallerIdSetup& setup = session_.callerId;
    // Both recorder modes go to the recorder box instead of the caller-ID poller.
    if (setup.mode == QStringLiteral("录音登陆H型") || setup.mode == QStringLiteral("录音登陆H型无录音")) {
        startRecorder();
        return;
    }
    std::optional<int> code = phone::deviceTypeCode(setup.port, setup.lines);
    // A box passed in is used as it is. A box is made from the login settings only when none is
    // given.
    if (!box) {
        // Setting FRONTDESK_CALLERID=sim lets a box be made even when no caller-ID mode was
        // chosen. It also supplies code 1 when the port and line count give no code.
        const bool simulated = qEnvironmentVariable("FRONTDESK_CALLERID") == QStringLiteral("sim");
        if (setup.mode != QStringLiteral("来电登陆") && !simulated)
            return; // no caller-ID box was chosen at login
        if (simulated && !code)
            code = 1;
        box = phone::makeCallerIdBox(setup.mode, setup.port);
    }
    callerBox_ = std::move(box);
    // The poller runs on the main window's Timer1 and reads the box held in callerBox_.
    poller_ = new phone::CallerIdPoller(*callerBox_, *main_->timer1(), this);
    connect(poller_, &phone::CallerIdPoller::unavailable, main_,
            [this](const QString& text) { ui::showMessage(main_, text); });
    connect(poller_, &phone::CallerIdPoller::deviceFailed, main_, &Tmain::showCallerIdStatus);
    connect(poller_, &phone::CallerIdPoller::call, this,
            [this](const QString& number) { incomingCall(number, QStringLiteral("订餐：")); });
    poller_->start(code);
}

void Controller::startRecorder(std::unique_ptr<phone::RecorderBox> box)
{
    if (recorderWindow_)
        return;
    if (!box) {
        if (!sound_)
            sound_ = std::make_unique<Microphone>();
        box = phone::makeRecorderBox(sound_.get());
    }
    recorderBox_ = std::move(box);
    // Only the first of the two recorder modes records sound. The other passes on calls without
    // recording.
    const bool recordingOn = session_.callerId.mode == QStringLiteral("录音登陆H型");
    recorderWindow_ = new TFlaidian_luyin(session_, *recorderBox_, player(), session_.folder.path(), recordingOn, main_);
    phone::RecorderPoller& poller = recorderWindow_->poller();
    connect(&poller, &phone::RecorderPoller::call, this, [this](const QString& number) {
        incomingCall(number, QStringLiteral("客户来电："));
    });
    connect(&poller, &phone::RecorderPoller::recordingStarted, this,
            [this](const QString& caller, const QString& stored) {
                // A recording is attached only when the caller has a phone-order window open. An
                // empty caller finds no window.
                if (Txiaoshou2* w = caller.isEmpty() ? nullptr : phoneOrder(caller))
                    w->setRecording(stored);
            });
    recorderWindow_->start();
}

void Controller::incomingCall(const QString& number, const QString& caption)
{
    // A number whose window is still open is being handled: no second window, no second row.
    if (Txiaoshou2* open = phoneOrder(number)) {
        open->raise();
        return;
    }
    std::optional<phone::LoggedCall> logged;
    // guarded handles a failed logging. Then logged stays empty and no window opens.
    ui::guarded(main_, [&] {
        Result<phone::LoggedCall> r = phone::logCall(session_, number);
        if (r)
            logged = r.value();
    });
    if (!logged)
        return;
    main_->reloadCalls();
    // The window takes the logged time of the call, not the current time.
    openPhoneOrder(number, logged->at, caption + number);
}

} // namespace fd
