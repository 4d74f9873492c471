#pragma once
// The administrator password prompt: someone who knows the venue's
// administrator password can grant a missing right on the spot.
#include <QDialog>

class QLineEdit;

namespace fd {

class Db;

class Tguadan_mima : public QDialog {
    Q_OBJECT
public:
    explicit Tguadan_mima(Db* db, QWidget* parent = nullptr);

    // 1 after a correct password, 0 otherwise; reset on every show.
    int grant() const { return grant_; }

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Db* db_;
    QLineEdit* Edit1;
    int grant_ = 0;
};

// The caller contract: with right n of group k held, true at once; otherwise
// "该操作员没有该权限" and the prompt, true when it granted.
bool grantRight(QWidget* parent, Tguadan_mima* prompt, int group, int n);

} // namespace fd
