#pragma once
// A note that a step is working, shown for as long as the object lives: a copy
// of the database may take a while and the window must not look hung.
#include <QString>

class QProgressDialog;
class QWidget;

namespace fd::ui {

class BusyNote {
public:
    BusyNote(QWidget* parent, const QString& text);
    ~BusyNote();
    BusyNote(const BusyNote&) = delete;
    BusyNote& operator=(const BusyNote&) = delete;

private:
    QProgressDialog* dialog_;
};

} // namespace fd::ui
