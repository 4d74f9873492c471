#pragma once
// "选择技师": the technician for a service item.
#include <QDialog>

class QTableWidget;

namespace fd {

class Session;

class Txuanze_jishi : public QDialog {
    Q_OBJECT
public:
    explicit Txuanze_jishi(Session& session, QWidget* parent = nullptr);
    QString chosen() const { return chosen_; }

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
