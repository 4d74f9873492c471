// The control's protocol logic: publishes received frames, keeps the terminal records,
// dispatches each command, and turns the host's reply text into a reply frame.
// No I/O here: everything that leaves the engine goes through EngineHost.
#pragma once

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
};

// Thrown for requests the control cannot handle (a missing line, a number that is not one).
struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    explicit Engine(EngineHost& host);

    // Runs bytes of one link through the receiver and handles every accepted frame.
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
};

int toNumber(const QString& text);  // throws RequestError when not a number

} // namespace padform
