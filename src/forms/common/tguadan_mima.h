#pragma once
// The administrator password prompt: someone who knows the venue's
// administrator password can grant a missing right on the spot.
#include <QDialog>

class QLineEdit;

namespace fd {

class Session;

class Db;

// Asks for the venue's administrator password: true when it was given correctly.
class AdministratorPrompt {
public:
    virtual ~AdministratorPrompt() = default;
    virtual bool askAdministrator() = 0;
};

class Tguadan_mima : public QDialog, public AdministratorPrompt {
    Q_OBJECT
public:
    explicit Tguadan_mima(Session& session, QWidget* parent = nullptr);

    // 1 after a correct password, 0 otherwise; reset on every show.
    int grant() const { return grant_; }
    // The password that granted, for the step that checks it again; empty
    // when the prompt did not grant.
    QString password() const;
    // Shown modally; true when the password was correct.
    bool askAdministrator() override;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QLineEdit* Edit1;
    int grant_ = 0;
};

// The caller contract: with right n of group k held by the session's operator,
// true at once; otherwise "该操作员没有该权限" and the prompt (when there is one),
// true when it granted.
bool grantRight(QWidget* parent, const Session& session, Tguadan_mima* prompt, int group, int n);

} // namespace fd
