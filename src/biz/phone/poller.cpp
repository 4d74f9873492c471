/*
 * Polls every line of a CallerIdBox on the given timer and turns call reads into call signals,
 * with the trunk-prefix zero removed. A device error raises deviceFailed once, until a poll
 * succeeds again. start must succeed before the timer runs; a missing type code or a failed init
 * emits unavailable instead.
 */
#include "poller.h"

namespace fd::phone {

QString callerNumber(const QString& received)
{
    const QString n = received.trimmed();
    // Only one leading zero is dropped: "0138" gives "138" and "00852" gives "0852".
    return n.startsWith(u'0') ? n.mid(1) : n;
}

CallerIdPoller::CallerIdPoller(CallerIdBox& box, QTimer& timer, QObject* parent)
    : QObject(parent), box_(box), timer_(timer)
{
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &CallerIdPoller::pollOnce);
}

QString CallerIdPoller::unavailableText() { return QStringLiteral("发生错误，检查2路串口号码来电盒是否安装!"); }
QString CallerIdPoller::failureText() { return QStringLiteral("来电盒读取出错，请检查来电盒的连接!"); }

bool CallerIdPoller::start(std::optional<int> typeCode)
{
    if (!typeCode || !box_.init(*typeCode)) {
        emit unavailable(unavailableText());
        return false;
    }
    timer_.start();
    return true;
}

void CallerIdPoller::pollOnce()
{
    // The timer rests while a poll runs (a window opened for a call may run an
    // event loop), so two polls never overlap.
    const bool running = timer_.isActive();
    timer_.stop();
    const int lines = box_.lineCount();
    bool error = false;
    std::vector<QString> numbers;
    // The first error stops reading the rest of the lines, but numbers already read in this poll
    // are still emitted.
    for (int line = 0; line < lines; ++line) {
        const LineRead r = box_.receive(line);
        if (r.kind == LineRead::Kind::Error) {
            error = true;
            break;
        }
        if (r.kind == LineRead::Kind::Call) {
            const QString n = callerNumber(r.number);
            if (!n.isEmpty())
                numbers.push_back(n);
        }
    }
    if (error && !failed_) {
        failed_ = true;
        emit deviceFailed(failureText());
    } else if (!error)
        failed_ = false;
    // Signals go out only after all lines are read, so a handler that opens a window never runs
    // between two reads.
    for (const QString& n : numbers)
        emit call(n);
    // The timer restarts only if it was running when the poll began, so calling pollOnce directly
    // on a stopped timer leaves it stopped.
    if (running)
        timer_.start();
}

} // namespace fd::phone
