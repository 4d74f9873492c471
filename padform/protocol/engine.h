// The control's protocol logic: publishes received frames, keeps the terminal records,
// dispatches each command, and turns the host's reply text into a reply frame.
// No I/O here: everything that leaves the engine goes through EngineHost.
#pragma once

#include "datafiles.h"
#include "frame.h"
#include "receiver.h"
#include "terminal.h"

#include <padform/ids.h>

#include <QList>
#include <QPair>
#include <array>
#include <deque>
#include <stdexcept>

namespace padform {

enum class Output { None, Serial, Tcp };

using MenuLayout = QList<QPair<QString, int>>;

// A file of the control's data folder as the host read it.
struct DataFile {
    enum Status { Missing, Ok, TooLarge, Unreadable };
    Status status = Missing;
    QByteArray bytes;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Raises the event synchronously; false when no host listens (the request is dropped).
    virtual bool raise(Event e) = 0;
    virtual Output output() const = 0;
    virtual void send(const QByteArray& frame, Output via) = 0;
    // Adds a line to the log after trimming the log to `keepLines` lines.
    virtual void log(const QString& line, int keepLines) = 0;
    // Adds a line to the status area.
    virtual void status(const QString& line) = 0;
    virtual void alert(const QString& caption, const QString& text) = 0;
    // Called after every dispatched request; false when the records could not be saved.
    virtual bool handled() { return true; }
    // The terminal menu layout, re-read from its file when present.
    virtual MenuLayout menuLayout() { return {}; }
    // A data file by name; TooLarge when it holds more than `maxBytes` (0: no limit). A host
    // without a data folder reports every file missing, so every request reaches it.
    virtual DataFile readDataFile(const QString& name, qint64 maxBytes)
    {
        (void)name;
        (void)maxBytes;
        return {};
    }
};

// Terminals have addresses 1..100 (0 answered as 255 on the serial link); frames from higher
// addresses are dropped, except the base station's own commands 23 and 24.
inline constexpr int kMaxTerminalAddress = 100;
// Largest hzk16 / logo.dat the control loads; their 24-byte blocks are numbered in five digits.
inline constexpr qint64 kMaxBitmapFile = 512 * 1024;

// Thrown for requests the control cannot handle (a missing line, a number that is not one).
struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    explicit Engine(EngineHost& host);

    // Runs bytes of one link through the receiver and handles every accepted frame. On TCP
    // the bytes are one connection's line and get a receiver of their own, so a frame cut off
    // by one terminal never swallows the next terminal's request.
    // Bytes that arrive while a request is being handled (a handler spinning an event
    // loop) are queued and handled afterwards, never re-entered.
    void feed(QByteArrayView bytes, Link link);
    // Publishes and handles one accepted frame.
    void dispatch(const Frame& frame, Link link);

    // Writing the Input property: frames and sends a reply to the current terminal.
    void writeInput(const QString& text);

    int baseAddress() const { return base_; }
    int palmAddress() const { return palm_; }
    int command() const { return command_; }
    int control() const { return control_; }
    void setBaseAddress(int v);
    // The parameter window stores its values as they are, without the setter's rule.
    void storeBaseAddress(int v) { base_ = v; }
    void setPalmAddress(int v);
    void setCommand(int v);
    void setControl(int v);

    bool debug() const { return debug_; }
    void setDebug(bool on) { debug_ = on; }
    int canDownloadMenu() const { return canDownloadMenu_; }
    void setCanDownloadMenu(int v) { canDownloadMenu_ = v; }

    QString fieldsText() const { return joinLines(fields_); }
    QString takeFieldItem();
    const QStringList& fields() const { return fields_; }

    int version() const { return current().versionNumber(); }
    TerminalRecord& record(int address) { return records_[static_cast<quint8>(address)]; }
    const TerminalRecord& record(int address) const { return records_[static_cast<quint8>(address)]; }
    TerminalRecord& current() { return record(palm_); }
    const TerminalRecord& current() const { return record(palm_); }
    std::array<TerminalRecord, kTerminalCount>& records() { return records_; }

private:
    void handle();
    void raise(Event e);
    void transactional(Event e, int seqLine);
    void sendOrder();
    void menuRequest();
    // File-before-event: the request is answered from the data file when present.
    void listRequest(const QString& name, ListFile kind, Event e);
    void configRequest();
    void statusRequest();
    struct Bitmap {
        QByteArray bytes;
        bool loaded = false;
    };
    void bitmapRequest(const QString& name, Bitmap& buffer);
    // Reads a data file; false when it is missing. Throws when it cannot be read.
    bool readFile(const QString& name, QByteArray& bytes);
    // Sends `text` as the reply; with `checks` the reply rules of the command apply first.
    void reply(QString text, bool checks);
    bool checkFields(QStringList& lines, TerminalRecord& rec, bool& tooLong);
    bool checkBaseParameters(const QStringList& lines);
    void logFrame(Link link);
    QString line(int n) const;  // 1-based; throws when missing
    int keepLines() const;

    EngineHost& host_;
    Receiver receiver_;
    std::array<TerminalRecord, kTerminalCount> records_{};
    QStringList fields_;
    int base_ = 0;
    int palm_ = 0;
    int command_ = 0;
    int control_ = 0;
    bool debug_ = false;
    int canDownloadMenu_ = 0;
    Link lastLink_ = Link::Serial;
    bool busy_ = false;
    std::deque<std::pair<QByteArray, Link>> queue_;
    // hzk16 and logo.dat each keep their own buffer, so two terminals can download both at once.
    Bitmap hzk_;
    Bitmap logo_;
};

int toNumber(const QString& text);  // throws RequestError when not a number

} // namespace padform
