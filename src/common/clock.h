#pragma once
// The one source of "now". The application runs on the system clock; tests set
// a manual one before any window is built, so nothing depends on the hour.
#include <QDateTime>

namespace fd {

class Clock {
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // The millisecond tick stored with ordered and time-charge lines (a 31-bit
    // count that wraps, derived from the clock).
    qint64 tickCount() const;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advance(qint64 seconds) { at_ = at_.addSecs(seconds); }

private:
    QDateTime at_;
};

} // namespace fd
