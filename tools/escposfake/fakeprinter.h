#pragma once
// A fake ESC/POS network printer on a loopback port: it takes connections and
// appends every byte it gets to a file. It can also behave like a printer in
// trouble: read slowly (a busy printer), never answer a connection (switched
// off), or refuse it (the port closed).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

namespace fdtools {

class FakePrinter {
public:
    enum class Mode {
        Answer,  // takes every job
        Slow,    // waits `slowMs` before reading each piece it is sent
        Silent,  // a connection is never taken: the caller waits for nothing
        Refuse,  // the connection is refused
    };

    // Listens on 127.0.0.1:`port` (0: any free port). Throws std::runtime_error
    // when the port cannot be had.
    explicit FakePrinter(QString file, Mode mode = Mode::Answer, int port = 0, int slowMs = 0);
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    int port() const { return port_; }
    // "escpos://127.0.0.1:<port>"
    QString target() const;
    // Everything received so far.
    QByteArray received() const;
    // Connections that sent something and were closed by the caller.
    int jobs() const { return jobs_; }

private:
    void run();

    QString file_;
    Mode mode_;
    int slowMs_;
    int port_ = 0;
    int listener_ = -1;
    int filler_ = -1;  // Silent: the one connection that fills the queue
    int wake_[2] = {-1, -1};
    std::atomic<int> jobs_{0};
    std::thread thread_;
};

} // namespace fdtools
