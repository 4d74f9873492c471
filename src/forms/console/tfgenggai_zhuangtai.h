#pragma once
// "更改状态": a table that is not in use for guests becomes free, out of service
// or waiting to be cleaned.
#include <QDialog>
#include <functional>

class QLabel;

namespace fd {

class Session;

class Db;

class TFgenggai_zhuangtai : public QDialog {
    Q_OBJECT
public:
    explicit TFgenggai_zhuangtai(Session& session, QWidget* parent = nullptr);
    void setTable(const QString& tableNo, const QString& state);
    // The board back to the current slot and refreshed.
    std::function<void()> backToCurrentSlot;
    std::function<void()> refreshBoard;

public slots:
    void change(const QString& state);

private:
    Session& session_;
    QLabel* Label2;
    QLabel* Label4;
};

} // namespace fd
