#pragma once
// The picture of a QR code over the read-only address it stands for, as the
// kitchen-display and the table-code windows show them.
class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace fd::ui {

struct QrPanel {
    QLabel* image;     // the code, or a line of text where there is none
    QLineEdit* address; // read-only, for copying
};

// Adds the picture (`imageName`, at least `side` pixels square, taking the room
// left) and the address (`addressName`) to `layout`.
QrPanel qrPanel(QWidget* parent, QBoxLayout* layout, const char* imageName, const char* addressName, int side);

} // namespace fd::ui
