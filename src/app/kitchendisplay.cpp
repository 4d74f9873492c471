/*
 * Runs the kitchen display server as a child process of the console. start checks that the
 * executable can run, launches it with FRONTDESK_HOME set to this run's program folder, and waits
 * up to five seconds for it to start. Each line the server prints to standard output is emitted as
 * started. Its end is emitted as ended, with a reason only when stop did not ask for it. stop sets
 * stopping_ before terminating so that end carries an empty message, and the destructor
 * disconnects first so no ended is emitted at all.
 */
#include "kitchendisplay.h"

#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace fd {

KitchenDisplayProcess::KitchenDisplayProcess(ProgramFolder folder, QString program, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), program_(std::move(program))
{
    // An empty program means kitchen-display in the executable's folder.
    if (program_.isEmpty())
        program_ = QDir(executableFolder()).filePath(QStringLiteral("kitchen-display"));
}

KitchenDisplayProcess::~KitchenDisplayProcess()
{
    // Nobody is told of an end the program itself brings about.
    if (process_)
        process_->disconnect(this);
    stop();
}

bool KitchenDisplayProcess::running() const { return process_ && process_->state() != QProcess::NotRunning; }

bool KitchenDisplayProcess::start(QString* error)
{
    if (running())
        return true;
    if (!QFileInfo(program_).isExecutable()) {
        if (error)
            *error = QStringLiteral("找不到厨房显示服务程序：") + program_;
        return false;
    }
    // A process left over from an earlier run is deleted along with its connections, and stopping_
    // is reset so that this run ending by itself is reported as unexpected.
    delete process_;
    process_ = new QProcess(this);
    stopping_ = false;
    // The server reads the same program folder as this run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FRONTDESK_HOME"), folder_.path());
    process_->setProcessEnvironment(env);
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
        while (process_->canReadLine())
            emit started(QString::fromUtf8(process_->readLine()).trimmed());
    });
    // Standard error is read at the end and becomes the reason, or a fixed text when the server
    // wrote none.
    connect(process_, &QProcess::finished, this, [this] {
        const QString why = QString::fromUtf8(process_->readAllStandardError()).trimmed();
        if (!stopping_)
            emit ended(why.isEmpty() ? QStringLiteral("厨房显示服务意外停止") : QStringLiteral("厨房显示服务已停止：") + why);
        else
            emit ended({});
    });
    process_->start(program_, {});
    if (!process_->waitForStarted(5000)) {
        if (error)
            *error = QStringLiteral("厨房显示服务无法启动：") + process_->errorString();
        return false;
    }
    return true;
}

void KitchenDisplayProcess::stop()
{
    if (!running())
        return;
    stopping_ = true;
    process_->terminate();
    // Ask politely first and kill only after three seconds without an end; the last wait gives the
    // kill a second to take effect.
    if (!process_->waitForFinished(3000))
        process_->kill();
    process_->waitForFinished(1000);
}

} // namespace fd
