// The recording box: WAV files written as the sound comes, and the poll that
// follows each line from a call through off hook and recording to on hook.
#include "biz/phone/recorder.h"
#include "biz/phone/wavfile.h"
#include "biz/session.h"
#include "common/clock.h"
#include "tone.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fd::phone;

namespace {
// Wraps a UTF-16 literal in a QString, so Chinese texts and paths can be written directly as u""
// literals.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Returns argument `arg` of every emission the spy caught, as strings in emission order, so a
// whole run of signals is compared with one QStringList. An empty spy gives an empty list, and a
// bool argument reads as "true" or "false" through QVariant::toString.
QStringList texts(const QSignalSpy& spy, int arg = 0)
{
    QStringList out;
    for (const auto& args : spy)
        out << args.at(arg).toString();
    return out;
}

} // namespace

TEST(WavWriter, WritesAWholeFileFromUnevenPiecesAndNeverOverwrites)
{
    QTemporaryDir dir;
    // The sub-directory does not exist yet and has a non-Latin name, so a successful open shows
    // that the writer creates missing directories and takes Unicode paths.
    const QString path = dir.filePath(q(u"录音文件/1.wav"));
    {
        WavWriter w;
        ASSERT_TRUE(w.open(path, {8000, 1, 16}));
        // Pieces that split frames: the odd byte waits for its partner.
        for (const int n : {3, 1, 5, 7})
            ASSERT_TRUE(w.write(QByteArray(n, '\x01')));
        // The pieces add up to 3+1+5+7 = 16 bytes, which is eight whole two-byte frames at 16 bits
        // mono, so no byte is still waiting here.
        EXPECT_EQ(w.dataBytes(), 16);
        // Until finished the header says no sound: a reader takes it for incomplete.
        EXPECT_FALSE(readWavInfo(path).valid);
    } // finished by its destructor
    const WavInfo info = readWavInfo(path);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.format.sampleRate, 8000);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    EXPECT_EQ(info.dataBytes, 16);

    WavWriter again;
    // An empty format is accepted when the file is new (the test tone opens with one), so this
    // refusal comes from the file already existing; the next check shows its data is untouched.
    EXPECT_FALSE(again.open(path, {}));
    EXPECT_EQ(readWavInfo(path).dataBytes, 16);
    // 12 bits per sample is refused, and the following check shows that a refused open leaves no
    // file behind.
    EXPECT_FALSE(again.open(dir.filePath(q(u"2.wav")), {8000, 1, 12}));
    EXPECT_FALSE(QFile::exists(dir.filePath(q(u"2.wav"))));
}

// Builds a RecorderPoller over a simulated box whose sound comes from a test tone, and puts a spy
// on each of its signals. Setting two recorder channels in SetUp is what start later reports as
// the line count.
class RecorderPoll : public ::testing::Test {
protected:
    void SetUp() override { session.callerId.recorderChannels = 2; }
    // Spies are rebuilt for each new poller because a QSignalSpy is bound to a single sender; the
    // old ones are deleted first, which on the first call deletes nullptr and does nothing.
    // TearDown deletes the last set.
    std::unique_ptr<RecorderPoller> poller(bool recordingOn)
    {
        auto p = std::make_unique<RecorderPoller>(session, box, timer, dir.path(), recordingOn);
        for (QSignalSpy** spy : {&status, &caller, &digits, &calls, &started, &playback})
            delete *spy;
        status = new QSignalSpy(p.get(), &RecorderPoller::status);
        caller = new QSignalSpy(p.get(), &RecorderPoller::callerText);
        digits = new QSignalSpy(p.get(), &RecorderPoller::digitsText);
        calls = new QSignalSpy(p.get(), &RecorderPoller::call);
        started = new QSignalSpy(p.get(), &RecorderPoller::recordingStarted);
        playback = new QSignalSpy(p.get(), &RecorderPoller::playbackAllowed);
        return p;
    }
    void TearDown() override
    {
        for (QSignalSpy* spy : {status, caller, digits, calls, started, playback})
            delete spy;
    }

    QTemporaryDir dir;
    fd::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(18, 30))};
    fd::Session session{nullptr, nullptr, clock};
    phonetest::ToneSource tone;
    // Recordings on this box come from `tone`, so tone.started counts how many recordings were
    // begun.
    SimRecorderBox box{&tone};
    // The fixture owns the timer the poller arms, so start and stop can be checked through
    // isActive while ticks are driven by calling pollOnce directly.
    QTimer timer;
    QSignalSpy *status = nullptr, *caller = nullptr, *digits = nullptr, *calls = nullptr, *started = nullptr,
               *playback = nullptr;
};

TEST_F(RecorderPoll, ACallIsRecordedFromOffHookToOnHookIntoAWavFile)
{
    auto p = poller(true);
    QSignalSpy count(p.get(), &RecorderPoller::lineCountChanged);
    p->start();
    EXPECT_EQ(texts(count), QStringList{q(u"共2线")});
    EXPECT_TRUE(timer.isActive());
    // A tick every 1000 ms, i.e. the box is polled once a second.
    EXPECT_EQ(timer.interval(), 1000);

    // Ringing on line 1: the number as received, a leading 0 kept.
    box.calls[1].push_back(q(u"013800138000"));
    p->pollOnce();
    EXPECT_EQ(texts(*calls), QStringList{q(u"013800138000")});
    EXPECT_EQ(texts(*caller), QStringList{q(u"线1:013800138000")});
    EXPECT_TRUE(timer.isActive());

    // Going off hook after the caller is known: in a single tick the poller reports off hook and
    // then recording, begins the file and disallows playback.
    box.hook[1] = true;
    p->pollOnce();
    ASSERT_EQ(started->size(), 1);
    EXPECT_EQ(started->at(0).at(0).toString(), q(u"013800138000"));
    // The stored path is relative; it is resolved against the poller's directory further down,
    // both for the WAV file and in the diagnostic file.
    const QString stored = started->at(0).at(1).toString();
    EXPECT_TRUE(stored.startsWith(q(u"录音文件/")) && stored.endsWith(q(u".wav"))) << stored.toStdString();
    EXPECT_EQ(texts(*status), (QStringList{q(u"线1:电话摘机!"), q(u"线1:正在录音...")}));
    EXPECT_EQ(texts(*playback), QStringList{q(u"false")});
    EXPECT_TRUE(p->isRecording(1));
    EXPECT_FALSE(p->isRecording(0));

    box.dialled[1].push_back(q(u"8"));
    p->pollOnce();
    EXPECT_EQ(texts(*digits), QStringList{q(u"线1:8")});
    EXPECT_EQ(tone.started, 1); // one recording, not one per tick

    box.hook[1] = false;
    p->pollOnce();
    EXPECT_EQ(status->last().at(0).toString(), q(u"线1: 电话挂机,停止录音!"));
    // Playback becomes allowed only after on hook, so the spy holds exactly one false and then one
    // true.
    EXPECT_EQ(texts(*playback), (QStringList{q(u"false"), q(u"true")}));
    EXPECT_FALSE(p->isRecording(1));
    const WavInfo wav = readWavInfo(QDir(dir.path()).absoluteFilePath(stored));
    EXPECT_TRUE(wav.valid);
    // ToneSource writes 800 two-byte samples when a recording starts, so the finished file holds 2
    // * 800 = 1600 bytes; the poller wrote nothing more into it.
    EXPECT_EQ(wav.dataBytes, 2 * phonetest::ToneSource::Samples);

    // The next call on the line gets a file of its own.
    box.hook[1] = true;
    p->pollOnce();
    ASSERT_EQ(started->size(), 2);
    // A second off hook on the same line must begin a new file and must not reuse or overwrite the
    // first.
    EXPECT_NE(started->at(1).at(1).toString(), stored);

    // What happened is kept in the diagnostic file beside the program.
    QFile memo(QDir(dir.path()).absoluteFilePath(RecorderPoller::diagnosticFile()));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(memo.readAll());
    EXPECT_TRUE(kept.contains(q(u"013800138000")));
    EXPECT_TRUE(kept.contains(stored));

    p->stop();
    EXPECT_FALSE(timer.isActive());
    // stop frees the box exactly once, and the simulated box records that in its journal as
    // "SW_Free".
    EXPECT_EQ(box.journal.count(q(u"SW_Free")), 1);
}

// Off hook and a waiting call in the same tick, polled twice: the call is reported only once, and
// with recording off no recording is started and no recording directory is created.
TEST_F(RecorderPoll, WithoutRecordingCallsAreReportedAndNothingIsRecorded)
{
    auto p = poller(false);
    p->start();
    box.hook[0] = true;
    box.calls[0].push_back(q(u"13800138000"));
    p->pollOnce();
    p->pollOnce();
    EXPECT_EQ(texts(*calls), QStringList{q(u"13800138000")});
    EXPECT_TRUE(started->isEmpty());
    EXPECT_EQ(tone.started, 0);
    EXPECT_FALSE(p->isRecording(0));
    EXPECT_FALSE(QDir(dir.filePath(q(u"录音文件"))).exists());
}

TEST_F(RecorderPoll, FailuresEndTheTickAndLeaveTheLineIdle)
{
    // A recording that does not start: said, nothing handed over, the line idle.
    {
        auto p = poller(true);
        p->start();
        // Off hook and a waiting call in the same tick: the failed start ends the tick before the
        // call queue is read, so the call stays queued in the box.
        box.failRecording = true;
        box.hook[0] = true;
        box.calls[0].push_back(q(u"13800138000"));
        p->pollOnce();
        EXPECT_EQ(status->last().at(0).toString(), q(u"文件录音出错!"));
        EXPECT_TRUE(started->isEmpty());
        EXPECT_FALSE(p->isRecording(0));
        EXPECT_TRUE(calls->isEmpty()); // the tick ended before the caller was read
        box.failRecording = false;
        box.hook[0] = false;
        // With the failure cleared and the line back on hook, the call that stayed queued is read
        // and reported on this tick.
        p->pollOnce();
        EXPECT_EQ(texts(*calls), QStringList{q(u"13800138000")});
    }
    // A box that is not there: said once at the start; every tick says it is missing.
    box.present = false;
    auto p = poller(true);
    QSignalSpy unavailable(p.get(), &RecorderPoller::unavailable);
    p->start();
    EXPECT_EQ(texts(unavailable), QStringList{q(u"发生错误，检查USB电话录音盒是否安装!")});
    // The timer is armed even without a box, so every later tick reports it as missing.
    EXPECT_TRUE(timer.isActive());
    p->pollOnce();
    EXPECT_EQ(texts(*status), QStringList{q(u"检查USB电话录音盒是否安装!")});
}

// Commands read as a verb, a line number and, for call and dtmf, a text. An empty command, a
// missing, non-numeric or negative line, a missing text or an unknown verb are all rejected. A box
// built without a sound source still takes commands.
TEST(SimRecorderBox, TakesTheToolsCommands)
{
    SimRecorderBox box;
    for (const char16_t* good : {u"offhook 1", u"call 1 13800138000", u"dtmf 1 123#", u"onhook 0"})
        EXPECT_TRUE(box.command(q(good))) << q(good).toStdString();
    for (const char16_t* bad : {u"", u"offhook", u"offhook x", u"call 1", u"ring 1", u"offhook -1"})
        EXPECT_FALSE(box.command(q(bad))) << q(bad).toStdString();
    EXPECT_TRUE(box.hook[1]);
    EXPECT_FALSE(box.hook[0]);
    EXPECT_EQ(box.calls[1].front(), q(u"13800138000"));
    EXPECT_EQ(box.dialled[1].front(), q(u"123#"));
}
