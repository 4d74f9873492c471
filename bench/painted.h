// A window of a benchmark shown at the counter's screen size, and a way to wait
// until what a step changed has been painted: a refresh is timed as the operator
// sees it, not only up to the moment its lists were filled.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace fdbench {

class Painted : public QObject {
public:
    explicit Painted(QWidget* window) : window_(window)
    {
        qApp->installEventFilter(this);
        window_->resize(1366, 768);
        window_->show();
        settle();
    }
    ~Painted() override { qApp->removeEventFilter(this); }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;

    // Handles the pending events (delayed layouts, update requests) until a pass
    // paints nothing more; false when nothing of the window was painted at all.
    bool settle()
    {
        paints_ = 0;
        int before = -1;
        for (int round = 0; round < 50 && paints_ != before; ++round) {
            before = paints_;
            QCoreApplication::processEvents();
        }
        return paints_ > 0;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_)
            ++paints_;
        return false;
    }

private:
    QWidget* window_;
    int paints_ = 0;
};

} // namespace fdbench
