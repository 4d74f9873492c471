#pragma once
// The application's composition root: owns the long-lived windows, gives each
// its session in its constructor and connects them. Windows announce what
// happened through signals; the controller decides what follows.
#include <QObject>

namespace fd {

class Session;
class Tlogin;
class Tmain;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(Session& session, QObject* parent = nullptr);
    ~Controller() override;

    Tmain& mainWindow() const { return *main_; }
    Tlogin& loginWindow() const { return *login_; }
    void start();

private:
    void loggedIn();
    // Operators, passwords and reservations: the commands of the main window
    // that open their windows.
    void wireAccessAndReservations();
    void openUserSettings();
    void openPasswordChange();
    void openReservation();
    void openReservationList();

    Session& session_;
    Tmain* main_;
    Tlogin* login_;
};

// Copies into the printing layer's run-time state what its layouts read (the
// switches, the venue's details, the operator's name).
void publishPrintState(const Session& session);

} // namespace fd
