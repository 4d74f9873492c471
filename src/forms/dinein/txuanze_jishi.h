#pragma once
// "选择技师": the technician for a service item.
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

// Asks who did a service item; empty when nobody was chosen.
class TechnicianChooser {
public:
    virtual ~TechnicianChooser() = default;
    virtual QString chooseTechnician() = 0;
};

class Txuanze_jishi : public QDialog, public TechnicianChooser {
    Q_OBJECT
public:
    explicit Txuanze_jishi(Session& session, QWidget* parent = nullptr);
    QString chosen() const { return chosen_; }
    // Shown modally; the technician chosen, or empty when closed without one.
    QString chooseTechnician() override;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    QTableWidget* DBGrid1;
    QString chosen_;
};

} // namespace fd
