#pragma once
// Kitchen tickets kept because their ESC/POS printer did not answer go out by
// themselves as soon as it answers again: now and then each such printer is
// asked, off the counter's thread, whether it answers; for those that do, the
// kept tickets print in their order, each once.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <thread>

namespace fd {
class Session;
}

namespace fd::printing {

class KeptTicketRetry : public QObject {
    Q_OBJECT
public:
    explicit KeptTicketRetry(Session& session, QObject* parent = nullptr);
    ~KeptTicketRetry() override;

    // Checks every `every` from now on.
    void start(std::chrono::milliseconds every = std::chrono::seconds(15));
    // One check now (none when one is under way).
    void check();

signals:
    // Kept tickets went out (the list of unprinted tickets changed).
    void printed(int count);
    // A check ended, whatever it found.
    void checked();

private:
    void answered(const QStringList& printers);

    Session& session_;
    QTimer timer_;
    std::thread probe_;
    bool probing_ = false;
};

} // namespace fd::printing
