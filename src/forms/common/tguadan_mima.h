#pragma once
// The administrator password prompt: someone who knows the venue's
// administrator password can grant a missing right on the spot.
#include "biz/rightcheck.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>
#include <optional>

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
    // The password that was accepted; empty otherwise.
    QString password() const { return grant_ == 1 ? password_ : QString(); }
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
    QString password_;
};

// The caller contract: with right n of group k held by the session's operator,
// true at once; otherwise "该操作员没有该权限" and the prompt (when there is one),
// true when it granted.
bool grantRight(QWidget* parent, const Session& session, Tguadan_mima* prompt, int group, int n);

// What a request that needs right n of group k carries for it: no password when
// the session's operator holds the right; otherwise "该操作员没有该权限", the
// prompt (when there is one) and the administrator password it accepted. The
// step checks the password again. Nothing when the right was not granted.
std::optional<AdministratorPassword> askRight(QWidget* parent, const Session& session, Tguadan_mima* prompt, int group,
                                              int n);

} // namespace fd
