#pragma once
// The boxes that report incoming calls and record them. The program speaks to
// them only through these interfaces, so "no box", a simulated box and a real
// modem look alike to the poller and the windows.
#include <QLocalServer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace fd::phone {

// What one line answered when asked for a new caller.
struct LineRead {
    enum class Kind { Error, Nothing, Call };
    Kind kind = Kind::Nothing;
    QString number;
};

// The box's type code: (port - 1) * 3 + k, k = 1/2/3 for 一路/二路/四路. A port
// outside 1-4 (or an unknown line word) has no code: the box is not available.
std::optional<int> deviceTypeCode(int port, const QString& lines);

class CallerIdBox {
public:
    virtual ~CallerIdBox() = default;
    // False: the box is not there or does not answer; nothing more is asked of it.
    virtual bool init(int typeCode) = 0;
    virtual int lineCount() = 0;
    virtual LineRead receive(int line) = 0;
    // The last number a line reported (empty before the first call).
    QString lastCaller(int line) const;

protected:
    // Records a number read from a line; an empty number is not a call.
    LineRead called(int line, const QString& number);

private:
    std::map<int, QString> last_;
};

// Nothing configured: there is no box.
class AbsentCallerIdBox final : public CallerIdBox {
public:
    bool init(int) override { return false; }
    int lineCount() override { return 0; }
    LineRead receive(int) override { return {LineRead::Kind::Error, {}}; }
};

// A box for tests and for trying the program without hardware. It keeps a
// journal of what it was asked, answers calls injected by a test or by the
// command-line tool (through a local socket), and fails on demand.
class SimCallerIdBox final : public QObject, public CallerIdBox {
    Q_OBJECT
public:
    explicit SimCallerIdBox(int lines = 1, QObject* parent = nullptr);
    // Name of the local socket the command-line tool writes "line number" lines to.
    static QString socketName();
    // Listens on socketName(); false when another program holds it.
    bool listen();

    bool init(int typeCode) override;
    int lineCount() override;
    LineRead receive(int line) override;

    void inject(int line, const QString& number) { queued_.push_back({line, number}); }
    void inject(const QString& number) { inject(0, number); }
    bool present = true;  // false: init fails
    int failReads = 0;    // the next n reads fail as a device error
    QStringList journal;  // "SW_Init", "SW_SetType 4", "SW_ReceiveCID 0 -> 138..."

private:
    void readClient();
    int lines_;
    std::deque<std::pair<int, QString>> queued_;
    QLocalServer server_;
};

// A voice/data modem on a serial port that reports caller numbers after
// AT+VCID=1 as "DATE = mmdd", "TIME = hhmm", "NMBR = number" lines. One line.
class ModemCallerIdBox final : public QObject, public CallerIdBox {
    Q_OBJECT
public:
    // COM n is /dev/ttyS<n-1>; `device` (a path) overrides it.
    explicit ModemCallerIdBox(int port, QString device = {}, QObject* parent = nullptr);
    static QString devicePath(int port, const QString& device);

    bool init(int typeCode) override;
    int lineCount() override { return 1; }
    LineRead receive(int line) override;
    // DATE/TIME the modem reported with the last number ("mmdd hhmm"; empty when it sent none).
    QString lastStamp() const { return stamp_; }
    QString errorText() const { return port_.errorString(); }

private:
    void take();
    bool command(const QByteArray& at, int waitMs);
    QString path_;
    QSerialPort port_;
    QByteArray buffer_;
    QString date_, time_, stamp_;
    std::deque<QString> numbers_;
    bool commanding_ = false;
};

// Records the sound of one call into a WAV file; the file is complete when the
// recording is destroyed.
class SoundRecording {
public:
    virtual ~SoundRecording() = default;
};

// Where a recorder's sound comes from (the sound card's input in the program).
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Starts recording into `file`; null when it cannot (no input, file not writable).
    virtual std::unique_ptr<SoundRecording> record(const QString& file) = 0;
};

// The USB recording box: per line hook state, caller numbers, dialled digits
// and a recording into a file.
class RecorderBox {
public:
    virtual ~RecorderBox() = default;
    virtual bool init(int channels) = 0;
    virtual int lineCount() = 0;
    // -1 device error, 1 off hook, 0 on hook
    virtual int offHook(int line) = 0;
    virtual bool startRecording(int line, const QString& file) = 0;
    // -1 device error, 0 the recording has ended, 1 it runs
    virtual int recordingEnd(int line) = 0;
    virtual bool stopRecording(int line) = 0;
    virtual LineRead receive(int line) = 0;
    virtual LineRead digits(int line) = 0;
    virtual void free() = 0;
};

class AbsentRecorderBox final : public RecorderBox {
public:
    bool init(int) override { return false; }
    int lineCount() override { return 0; }
    int offHook(int) override { return -1; }
    bool startRecording(int, const QString&) override { return false; }
    int recordingEnd(int) override { return -1; }
    bool stopRecording(int) override { return false; }
    LineRead receive(int) override { return {LineRead::Kind::Error, {}}; }
    LineRead digits(int) override { return {LineRead::Kind::Error, {}}; }
    void free() override {}
};

// A recorder for tests and for trying the program without the box: hook
// state, callers and digits are set by a test or by the command-line tool
// ("offhook LINE", "onhook LINE", "call LINE NUMBER", "dtmf LINE DIGITS" on
// its local socket); the sound comes from `sound` when one is given.
class SimRecorderBox final : public QObject, public RecorderBox {
    Q_OBJECT
public:
    explicit SimRecorderBox(SoundSource* sound = nullptr, QObject* parent = nullptr);
    static QString socketName();
    bool listen();
    // One command as the tool sends it; false for a line it does not understand.
    bool command(const QString& line);

    bool init(int channels) override;
    int lineCount() override { return channels_; }
    int offHook(int line) override;
    bool startRecording(int line, const QString& file) override;
    int recordingEnd(int line) override;
    bool stopRecording(int line) override;
    LineRead receive(int line) override;
    LineRead digits(int line) override;
    void free() override { journal << QStringLiteral("SW_Free"); }

    bool present = true;
    bool failRecording = false;
    std::map<int, bool> hook;             // line -> off hook
    std::map<int, bool> ended;            // line -> the box ended its recording
    std::map<int, std::deque<QString>> calls, dialled;
    std::map<int, QString> recording;     // line -> file being recorded
    QStringList journal;

private:
    void readClient();
    int channels_ = 0;
    SoundSource* sound_;
    std::map<int, std::unique_ptr<SoundRecording>> taking_;
    QLocalServer server_;
};

// The box the settings ask for: the modem for 来电登陆 with a port, the simulated
// box when FRONTDESK_CALLERID=sim, else none. FRONTDESK_CALLERID_DEVICE names
// the serial device instead of the port's.
std::unique_ptr<CallerIdBox> makeCallerIdBox(const QString& mode, int port);

// The recorder for a "录音登陆..." mode: the simulated one (listening for the
// tool) when FRONTDESK_CALLERID=sim, else none: a USB recording box has no
// driver on this system.
std::unique_ptr<RecorderBox> makeRecorderBox(SoundSource* sound);

} // namespace fd::phone
