#pragma once
// The kitchen display server as a child process of the console: started and
// stopped by the console's command, stopped with the program.
#include "common/paths.h"

#include <QObject>
#include <QString>

class QProcess;

namespace fd {

class Session;
class Tmain;

// The console's kitchen display commands: "厨房显示设置" opens the settings
// window, "启动厨房显示服务" starts the server and, while it runs, stops it.
void wireKitchen(QObject* owner, Session& session, Tmain& main);

class KitchenDisplayProcess : public QObject {
    Q_OBJECT
public:
    // `folder`: the program folder the server reads (this run's); `program`: the
    // server's executable (empty: kitchen-display beside this program).
    explicit KitchenDisplayProcess(ProgramFolder folder, QString program = {}, QObject* parent = nullptr);
    ~KitchenDisplayProcess() override;

    bool running() const;
    // Starts the server; false with the reason in `error` when it cannot run.
    bool start(QString* error);
    void stop();

signals:
    // The server is up (with the line it printed, which names its address) or
    // gone; `message` says why when it ended by itself.
    void started(const QString& line);
    void ended(const QString& message);

private:
    ProgramFolder folder_;
    QString program_;
    QProcess* process_ = nullptr;
    bool stopping_ = false;
};

} // namespace fd
