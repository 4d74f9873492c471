#pragma once
// "数据管理": a copy of the venue database to a file, or the venue data back
// from one. Opened for one of the two: the other button is disabled.
#include <QDialog>
#include <functional>

class QPushButton;
class QPlainTextEdit;

namespace fd {

class Session;

class Tshujv_guanli : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Backup, Restore };
    Tshujv_guanli(Session& session, Mode mode, QWidget* parent = nullptr);

    void Button1Click(); // 备份
    void Button2Click(); // 恢复

signals:
    // The venue data were replaced: what is on screen is stale.
    void restored();

protected:
    // The file dialogs. Empty: cancelled.
    virtual QString pickSaveFile(const QString& title, const QString& filter);
    virtual QString pickOpenFile(const QString& title, const QString& filter);

private:
    Session& session_;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPlainTextEdit* Memo1;
};

} // namespace fd
