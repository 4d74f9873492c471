#pragma once
// The recording box's poll: every second each line is asked for its hook
// state, a new caller and, while it records, dialled digits and the end of
// the recording. What it finds is announced; the recording window shows it
// and the controller opens the phone-order windows.
#include "callerbox.h"

#include <QObject>
#include <QTimer>
#include <map>

namespace fd {
class Session;
}

namespace fd::phone {

class RecorderPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1000;
    // `timer` is the recording window's; `programFolder` holds the recordings
    // folder and the diagnostic file. With `recordingOn` false the box only
    // reports callers.
    RecorderPoller(Session& session, RecorderBox& box, QTimer& timer, QString programFolder, bool recordingOn,
                   QObject* parent = nullptr);

    // Initialises the box with the session's channel count and starts the
    // timer. A box that does not answer is said (`unavailable`) and the poll
    // runs all the same: every tick then reports the box missing.
    void start();
    // "退出": the box is let go and the poll ends.
    void stop();
    void pollOnce();

    int lineCount() const { return lines_; }
    bool isRecording(int line) const;
    bool recordingOn() const { return recordingOn_; }
    // The caller last received on any line, as received.
    const QString& lastCaller() const { return lastCaller_; }

    static QString unavailableText();
    static QString missingText();
    static QString diagnosticFile();

signals:
    void unavailable(const QString& message);
    void lineCountChanged(const QString& text); // "共N线"
    void status(const QString& text);           // 摘挂机状态
    void callerText(const QString& text);       // 来电号码
    void digitsText(const QString& text);       // 接收DTMF号码
    void recordingFile(const QString& stored);  // 录音文件
    void playbackAllowed(bool on);              // 放音
    // A caller number as the box gave it (a leading "0" kept).
    void call(const QString& number);
    // A recording began while `caller` was the last caller received.
    void recordingStarted(const QString& caller, const QString& stored);
    void diagnostic(const QString& line);

private:
    enum class Tick { Go, End };
    Tick idleLine(int line);
    Tick recordingLine(int line);
    void note(const QString& text);

    Session& session_;
    RecorderBox& box_;
    QTimer& timer_;
    QString folder_;
    bool recordingOn_;
    int lines_ = 0;
    std::map<int, bool> recording_;
    QString lastCaller_;
    bool freed_ = false;
};

} // namespace fd::phone
