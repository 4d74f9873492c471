#pragma once
// "来电录音": the recording box's window. It is made hidden at start-up and
// works through its timer; shown, it tells what the lines do and plays the
// last recording.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace fd {

namespace phone {
class RecorderBox;
class RecorderPoller;
}
class Player;
class Session;

// Controls (objectName): Edit1 摘挂机状态, Edit2 来电号码, Edit3 接收DTMF号码,
// Label4 录音文件, Label5 the line count, Button1 放音, Button2 停止放音,
// Button3 退出, Memo1 the diagnostic lines, Timer1 the poll.
class TFlaidian_luyin : public QWidget {
    Q_OBJECT
public:
    TFlaidian_luyin(Session& session, phone::RecorderBox& box, Player& player, QString programFolder,
                    bool recordingOn, QWidget* parent = nullptr);
    ~TFlaidian_luyin() override;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
    QPlainTextEdit* Memo1;
    QTimer* Timer1;

    // Initialises the box and starts the poll.
    void start();
    phone::RecorderPoller& poller() const { return *poller_; }

    void Button1Click(); // 放音
    void Button2Click(); // 停止放音
    void Button3Click(); // 退出

private:
    Session& session_;
    Player& player_;
    QString programFolder_;
    phone::RecorderPoller* poller_;
};

} // namespace fd
