#pragma once
// The way to an ESC/POS printer that has no spooler queue: a network printer
// ("escpos://host[:port]", port 9100 unless given) or a device file
// ("escpos:/dev/usb/lp0"). A printer that is switched off, unplugged or jammed
// costs at most the time-out, never a frozen counter.
#include "common/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <set>

namespace fd::print {

inline constexpr char16_t EscposScheme[] = u"escpos:";
inline constexpr int EscposDefaultPort = 9100;
inline constexpr int EscposTimeoutMs = 3000;

struct EscposTarget {
    enum class Kind { Network, Device };
    Kind kind = Kind::Network;
    QString host;   // Network: a name or address ("[...]" for IPv6 taken off)
    int port = EscposDefaultPort;
    QString device; // Device: an absolute path

    // Nothing for a name that is not one of the two forms.
    static std::optional<EscposTarget> parse(const QString& name);
};

// Does the name ask for an ESC/POS printer (well written or not)?
bool isEscposName(const QString& name);
// Accepts a spooler printer or a well-written ESC/POS target; else refuses
// with what is wrong with it, in the operator's words.
Result<void> checkEscposName(const QString& name);
// "打印机<name>没有响应"
QString escposNoAnswerMessage(const QString& name);

// The USB printers the machine has now, as target names ("escpos:/dev/usb/lp0").
QStringList escposDevices(const QString& folder = QStringLiteral("/dev/usb"));

// Sends the bytes, the whole job within `timeoutMs`: connecting, writing, and
// the printer taking every byte. Returns the reason it failed, empty when the
// printer has it all.
QString sendEscpos(const QString& name, const QByteArray& bytes, int timeoutMs = EscposTimeoutMs);

// Does the printer answer (a connection is taken, the device opens)? For
// deciding whether kept tickets can go now; sends nothing.
bool escposAnswers(const QString& name, int timeoutMs = EscposTimeoutMs);

// The ESC/POS printers of one printer service. A printer that did not answer
// is not tried again for a short while, so that a step printing many tickets
// to a switched-off kitchen printer waits for it once, not once per ticket.
class EscposLink {
public:
    int timeoutMs = EscposTimeoutMs;
    std::chrono::milliseconds quiet{15000};

    QString send(const QString& name, const QByteArray& bytes);
    // Forgets that the printer did not answer (it answered a probe, or the
    // operator asks for it by hand), and lets a held printer go.
    void forget(const QString& name)
    {
        down_.erase(name);
        held_.erase(name);
    }
    // Holds the printer: nothing is sent to it (as if it did not answer) until
    // it is released or forgotten. Tickets kept for it wait there, and a new
    // one must not overtake them.
    void hold(const QString& name) { held_.insert(name); }
    void release(const QString& name) { held_.erase(name); }

private:
    std::map<QString, std::chrono::steady_clock::time_point> down_;
    std::set<QString> held_;
};

} // namespace fd::print
