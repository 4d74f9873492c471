/*
 * Drives a RecorderBox on a timer. On each line it watches for going off hook, which starts a
 * recording into a new file when recording is on, and for a caller number; while a line records,
 * it watches for dialled digits, the box ending the recording, and hang-up. Results go out as
 * signals, and notes are appended to a text file in the program folder. start resets the line
 * state and runs the timer; stop frees the box once, and later polls do nothing until start runs
 * again.
 */
#include "recorder.h"

#include "biz/session.h"
#include "recordings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fd::phone {

namespace {
// Lines are shown by their zero-based index: lineText(0, "x") gives "线0:x".
QString lineText(int line, const QString& text) { return QStringLiteral("线%1:").arg(line) + text; }
} // namespace

RecorderPoller::RecorderPoller(Session& session, RecorderBox& box, QTimer& timer, QString programFolder,
                               bool recordingOn, QObject* parent)
    : QObject(parent), session_(session), box_(box), timer_(timer), folder_(std::move(programFolder)),
      recordingOn_(recordingOn)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecorderPoller::pollOnce);
}

QString RecorderPoller::unavailableText() { return QStringLiteral("发生错误，检查USB电话录音盒是否安装!"); }
QString RecorderPoller::missingText() { return QStringLiteral("检查USB电话录音盒是否安装!"); }
QString RecorderPoller::diagnosticFile() { return QStringLiteral("录音测试文件.txt"); }

// A line with no entry counts as idle.
bool RecorderPoller::isRecording(int line) const
{
    const auto it = recording_.find(line);
    return it != recording_.end() && it->second;
}

void RecorderPoller::start()
{
    // A failed init only emits unavailable; the line count and the timer are still set up, and
    // lineCount decides how many lines are polled.
    if (!box_.init(session_.callerId.recorderChannels))
        emit unavailable(unavailableText());
    lines_ = std::max(0, box_.lineCount());
    emit lineCountChanged(QStringLiteral("共%1线").arg(lines_));
    recording_.clear();
    freed_ = false;
    timer_.start();
}

void RecorderPoller::stop()
{
    timer_.stop();
    // freed_ makes free() run once per start, even if stop is called again.
    if (freed_)
        return;
    freed_ = true;
    box_.free();
}

void RecorderPoller::note(const QString& text)
{
    // Each note is stamped with the session clock. The file is reopened in append mode for every
    // note; if it cannot be opened, only the signal carries the note.
    const QString line = session_.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + text;
    emit diagnostic(line);
    QFile f(QDir(folder_).absoluteFilePath(diagnosticFile()));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(line.toUtf8() + '\n');
}

RecorderPoller::Tick RecorderPoller::idleLine(int line)
{
    const int hook = box_.offHook(line);
    // A device error ends the whole poll, not only this line.
    if (hook < 0) {
        emit status(missingText());
        return Tick::End;
    }
    if (hook == 1 && recordingOn_) {
        emit status(lineText(line, QStringLiteral("电话摘机!")));
        const QString stored = newRecordingName(session_);
        emit recordingFile(stored);
        // The stored name is relative to the program folder; its directory is created before the
        // box writes the file.
        QDir(folder_).mkpath(QFileInfo(QDir(folder_).absoluteFilePath(stored)).absolutePath());
        if (!box_.startRecording(line, QDir(folder_).absoluteFilePath(stored))) {
            emit status(QStringLiteral("文件录音出错!"));
            return Tick::End;
        }
        // lastCaller_ is the last number received on any line, and it is empty before the first
        // call.
        emit recordingStarted(lastCaller_, stored);
        emit status(lineText(line, QStringLiteral("正在录音...")));
        emit playbackAllowed(false);
        recording_[line] = true;
        note(lineText(line, QStringLiteral("开始录音 ")) + stored);
    }
    // The caller number is read in the same tick, even when this tick started a recording.
    const LineRead r = box_.receive(line);
    if (r.kind == LineRead::Kind::Error) {
        emit callerText(missingText());
        return Tick::End;
    }
    if (r.kind == LineRead::Kind::Call && !r.number.trimmed().isEmpty()) {
        const QString number = r.number.trimmed();
        emit callerText(lineText(line, number));
        lastCaller_ = number;
        note(lineText(line, QStringLiteral("来电 ")) + number);
        emit call(number);
    }
    return Tick::Go;
}

RecorderPoller::Tick RecorderPoller::recordingLine(int line)
{
    const LineRead d = box_.digits(line);
    if (d.kind == LineRead::Kind::Error) {
        emit digitsText(missingText());
        return Tick::End;
    }
    if (d.kind == LineRead::Kind::Call)
        emit digitsText(lineText(line, d.number));
    const int end = box_.recordingEnd(line);
    if (end < 0)
        return Tick::End;
    // The result of this stop is ignored, and the line stays in the recording state until it goes
    // on hook.
    if (end == 0)
        box_.stopRecording(line);
    const int hook = box_.offHook(line);
    if (hook < 0)
        return Tick::End;
    if (hook == 0) {
        // If stopping fails, the line stays recording and the poll ends, so the hang-up is handled
        // again on the next poll.
        if (!box_.stopRecording(line))
            return Tick::End;
        emit status(lineText(line, QStringLiteral(" 电话挂机,停止录音!")));
        emit playbackAllowed(true);
        recording_[line] = false;
    }
    return Tick::Go;
}

void RecorderPoller::pollOnce()
{
    // A timeout already queued when stop ran does nothing.
    if (freed_)
        return;
    // The timer rests while a poll runs: a window opened for a call may run an
    // event loop, and two polls must not overlap.
    const bool running = timer_.isActive();
    timer_.stop();
    for (int line = 0; line < lines_; ++line) {
        // A line that went off hook in idleLine is checked again, so its digits and hook state are
        // read in the same pass.
        if (!isRecording(line) && idleLine(line) == Tick::End)
            break;
        if (recordingOn_ && isRecording(line) && recordingLine(line) == Tick::End)
            break;
    }
    // The timer is not restarted if stop ran during the poll, for example from a handler of a
    // signal.
    if (running && !freed_)
        timer_.start();
}

} // namespace fd::phone
