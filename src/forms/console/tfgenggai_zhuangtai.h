#pragma once
// "更改状态": a table that is not in use for guests becomes free, out of service
// or waiting to be cleaned.
#include <QDialog>

class QLabel;

namespace fd {

class Session;

class Db;

class TFgenggai_zhuangtai : public QDialog {
    Q_OBJECT
public:
    explicit TFgenggai_zhuangtai(Session& session, QWidget* parent = nullptr);
    void setTable(const QString& tableNo, const QString& state);

signals:
    // A state changed (or a change was refused): the board goes back to the
    // current slot and is refreshed.
    void currentSlotWanted();
    void boardChanged();

public slots:
    void change(const QString& state);

private:
    Session& session_;
    QLabel* Label2;
    QLabel* Label4;
};

} // namespace fd
