#pragma once
// "点菜宝调试": the host of the handheld link. Made hidden at login and kept for
// the whole run, so terminals are answered whether or not it is shown; shown
// only as the link's maintenance screen (open/close, base station parameters,
// debug switch). Each terminal request the control raises is answered by the
// handheld host steps; nothing here ever opens a message box, since a modal box
// would stop every terminal.
#include "biz/handheld/host.h"

#include <QDialog>

class pad_ocx;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace fd {

class Session;

class TFdiancai_ocx : public QDialog {
    Q_OBJECT
public:
    // `dataPath`: the control's folder (empty: its default).
    explicit TFdiancai_ocx(Session& session, QWidget* parent = nullptr, const QString& dataPath = {});
    ~TFdiancai_ocx() override;

    pad_ocx* pad_ocx1;
    QPushButton* Button1; // 打开
    QPushButton* Button2; // 关闭
    QPushButton* Button3; // 读基站参数
    QPushButton* Button5; // 写基站参数
    QLineEdit* Edit2;     // 速率
    QLineEdit* Edit3;     // 基站地址
    QLineEdit* Edit4;     // 信道
    QCheckBox* CheckBox1; // 调试
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox2; // the installed printers (hidden)

    // Opens the link on the port of [点菜宝]: "1".."12" is the n-th serial port,
    // a device path is used as it stands, "TCP" starts the emulator link. False
    // (nothing opened) when the port setting is none of these.
    bool Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void CheckBox1Click();

    // What the host's log shows.
    QString logText() const;

signals:
    // A table's rows changed: the board and an ordering window showing it refresh.
    void billChanged(const QString& tableNo);
    void boardChanged();
    // A failure that also goes to the console's error log.
    void errorLogged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void answer(handheld::Op op);
    void getBase();
    void log(const QString& line);

    Session& session_;
    handheld::Host host_;
};

} // namespace fd
