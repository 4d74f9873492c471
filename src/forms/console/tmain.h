#pragma once
#include <QMainWindow>

namespace fd {

class TDM;

// The console: the table board, menus and tool bar.
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(TDM* dm, QWidget* parent = nullptr);

private:
    TDM* dm_;
};

} // namespace fd
