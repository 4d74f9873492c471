#pragma once
// The login window: the first window an operator sees. A successful login loads
// the operator's rights and the settings, runs the data fix-ups and shows the
// main window; closing this window ends the program.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;
class Tmain;

class Tlogin : public QDialog {
    Q_OBJECT
public:
    Tlogin(Session& session, Tmain* mainWindow, QWidget* parent = nullptr);

    // The window-shown steps (also run on every show).
    void FormShow();
    // After a shift handover: the user and password are cleared for the next
    // operator, and the window shows again.
    void nextShift();

signals:
    // An operator has logged in: the session holds him, his rights and the
    // venue's details.
    void loggedIn();
    // The window was closed: the program ends.
    void exitRequested();

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void cb1Click();
    void cb2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool firstRun();

    Session& session_;
    Tmain* main_;
    QComboBox* ComboBox1;
    QLineEdit* Edit2;
    QLabel* Label2;
    QCheckBox* cb1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QLabel* portLabel_;
    QLabel* linesLabel_;
    QCheckBox* cb2;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QLabel* modelLabel_;
    QLabel* channelsLabel_;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    bool loggedIn_ = false;
};

} // namespace fd
