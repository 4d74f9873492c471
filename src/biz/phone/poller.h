#pragma once
// Asks the caller-ID box for new callers every two seconds on the interface
// thread. Device calls return at once, so the counter never waits on the box.
#include "callerbox.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace fd::phone {

class CallerIdPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 2000;
    // `timer` is the console's; the poller sets its interval and drives it.
    CallerIdPoller(CallerIdBox& box, QTimer& timer, QObject* parent = nullptr);

    // Initialises the box; false (with `unavailable` emitted) when it is not there.
    bool start(std::optional<int> typeCode);
    void stop() { timer_.stop(); }
    QTimer& timer() { return timer_; }
    // One poll, as the timer runs it.
    void pollOnce();

    static QString unavailableText();
    static QString failureText();

signals:
    // A caller number, its leading "0" dropped.
    void call(const QString& number);
    void unavailable(const QString& message);
    // Reported once; a later good poll re-arms the report.
    void deviceFailed(const QString& message);

private:
    CallerIdBox& box_;
    QTimer& timer_;
    bool failed_ = false;
};

// The number as the program uses it: the leading "0" of a trunk prefix dropped.
QString callerNumber(const QString& received);

} // namespace fd::phone
