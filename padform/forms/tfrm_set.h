// The control's parameter window: serial, radio, terminal and emulator settings.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace padform {

// The settings the parameter window edits, as the control keeps them.
struct PadSettings {
    int serialPort = 0;
    int baseAddress = 0;
    int channel = 0;
    int rfRate = 0;
    QString company;
    int timeOut = 0;
    int language = 0;
    QString checkInfo;
    int noteExit = 0;
    int toDemo = 0;
    int toBeep = 0;
    int canDownloadMenu = 0;
    int remotePort = 0;
    int localPort = 0;
    QString remoteHost;
};

class TfrmSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSet(QWidget* parent = nullptr);

    void fill(const PadSettings& s);
    // The fields as settings; empty with `error` naming the field when a number is not one.
    std::optional<PadSettings> take(QString& error) const;

private:
    QLineEdit* SrlPort;
    QLineEdit* baseaddress;
    QLineEdit* channel;
    QLineEdit* Rate;
    QLineEdit* Company;
    QLineEdit* timerover;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QLineEdit* edtCPort;
    QLineEdit* edtSPort;
    QLineEdit* edtRemoteHost;
};

} // namespace padform
