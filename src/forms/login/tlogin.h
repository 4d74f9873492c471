#pragma once
#include <QDialog>

namespace fd {

class TDM;

// The login window; closing it ends the program.
class Tlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tlogin(TDM* dm, QWidget* parent = nullptr);

private:
    TDM* dm_;
};

} // namespace fd
