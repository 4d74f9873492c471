#pragma once
// A headless chromium driven through its DevTools protocol over one WebSocket
// (flattened sessions: every page's commands carry its session id), and the
// kitchen-display program run as a child process on a venue's program folder.
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <map>
#include <memory>

namespace kdtest {

// Runs the event loop until `done` holds or `ms` pass; whether it held.
template <class Pred> bool spinUntil(Pred done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class Browser {
public:
    // The system's chromium, or an empty path.
    static QString program()
    {
        for (const char* name : {"chromium", "chromium-browser"})
            if (const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name)); !p.isEmpty())
                return p;
        return {};
    }

    // Starts chromium; null (with the reason) when it cannot be driven.
    static std::unique_ptr<Browser> start(QString* why)
    {
        auto b = std::unique_ptr<Browser>(new Browser);
        if (!b->launch(why))
            return nullptr;
        return b;
    }

    ~Browser()
    {
        socket_.abort();
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(2000);
    }

    // A new tab at `url`; returns its session id (empty on failure).
    QString open(const QString& url)
    {
        const QJsonObject target = call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), url}});
        const QString targetId = target.value(QStringLiteral("targetId")).toString();
        if (targetId.isEmpty())
            return {};
        const QJsonObject attached =
            call(QStringLiteral("Target.attachToTarget"),
                 {{QStringLiteral("targetId"), targetId}, {QStringLiteral("flatten"), true}});
        return attached.value(QStringLiteral("sessionId")).toString();
    }

    // Evaluates JavaScript in the page and returns its value (null when it threw).
    QJsonValue eval(const QString& page, const QString& js)
    {
        const QJsonObject r = call(QStringLiteral("Runtime.evaluate"),
                                   {{QStringLiteral("expression"), js}, {QStringLiteral("returnByValue"), true}}, page);
        return r.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // Polls a JavaScript condition until it is true or `ms` pass.
    bool waitFor(const QString& page, const QString& js, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (eval(page, js).toBool())
                return true;
            spinUntil([] { return false; }, 50);
        }
        return false;
    }

    void navigate(const QString& page, const QString& url)
    {
        call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, page);
    }

private:
    Browser() = default;

    bool launch(QString* why)
    {
        const QString exe = program();
        if (exe.isEmpty()) {
            *why = QStringLiteral("chromium is not installed");
            return false;
        }
        process_.setProgram(exe);
        process_.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                               QStringLiteral("--disable-dev-shm-usage"), QStringLiteral("--remote-debugging-port=0"),
                               QStringLiteral("--user-data-dir=") + profile_.path(), QStringLiteral("about:blank")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Chromium under the sanitizers' preload or a shifted clock needs neither.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LD_PRELOAD"));
        env.remove(QStringLiteral("FAKETIME"));
        process_.setProcessEnvironment(env);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            *why = QStringLiteral("chromium did not start");
            return false;
        }
        QFile portFile(QDir(profile_.path()).filePath(QStringLiteral("DevToolsActivePort")));
        if (!spinUntil([&] { return portFile.exists() && portFile.size() > 0; }, 30000)) {
            *why = QStringLiteral("chromium gave no DevTools port");
            return false;
        }
        QThread::msleep(50); // the file's second line comes with the first
        if (!portFile.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("DevToolsActivePort unreadable");
            return false;
        }
        const QList<QByteArray> lines = portFile.readAll().split('\n');
        if (lines.size() < 2) {
            *why = QStringLiteral("DevToolsActivePort incomplete");
            return false;
        }
        const QString url = QStringLiteral("ws://127.0.0.1:%1%2").arg(QString::fromLatin1(lines[0].trimmed()),
                                                                      QString::fromLatin1(lines[1].trimmed()));
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains(QStringLiteral("id")))
                replies_[o.value(QStringLiteral("id")).toInt()] = o;
        });
        socket_.open(QUrl(url));
        if (!spinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000)) {
            *why = QStringLiteral("no DevTools connection");
            return false;
        }
        return true;
    }

    QJsonObject call(const QString& method, const QJsonObject& params, const QString& page = {})
    {
        const int id = ++lastId_;
        QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        if (!page.isEmpty())
            o.insert(QStringLiteral("sessionId"), page);
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        if (!spinUntil([&] { return replies_.count(id) > 0; }, 15000))
            return {};
        const QJsonObject reply = replies_[id];
        replies_.erase(id);
        return reply.value(QStringLiteral("result")).toObject();
    }

    QTemporaryDir profile_;
    QProcess process_;
    QWebSocket socket_;
    int lastId_ = 0;
    std::map<int, QJsonObject> replies_;
};

// kitchen-display on a program folder, on 127.0.0.1 and a port of its choice
// (or the one given, to start again where it was).
class DisplayProcess {
public:
    DisplayProcess(const QString& program, const QString& home) : program_(program), home_(home) {}
    ~DisplayProcess() { stop(); }

    // Starts and waits for the line naming its port; 0 on failure (`output` says why).
    int start(int port = 0)
    {
        process_ = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FRONTDESK_HOME"), home_);
        process_->setProcessEnvironment(env);
        process_->start(program_, {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                   QString::number(port)});
        if (!process_->waitForStarted(10000))
            return 0;
        QString line;
        spinUntil(
            [&] {
                if (process_->state() == QProcess::NotRunning)
                    return true;
                if (process_->canReadLine())
                    line = QString::fromUtf8(process_->readLine());
                return !line.isEmpty();
            },
            30000);
        output = line + QString::fromUtf8(process_->readAllStandardError());
        const int colon = line.lastIndexOf(u':');
        if (colon < 0)
            return 0;
        port_ = line.mid(colon + 1).remove(u'/').trimmed().toInt();
        return port_;
    }

    void stop()
    {
        if (!process_)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10000))
            process_->kill();
        process_->waitForFinished(2000);
        process_.reset();
    }

    int port() const { return port_; }
    QString output;

private:
    QString program_;
    QString home_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace kdtest
