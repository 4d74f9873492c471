#pragma once
// The owner's page: served with an operator's owner key and kept current over a
// WebSocket. The day's figures are read again twice a second while a page is
// open and sent when they changed, so a posting from any workstation shows at
// once whatever the engine tells of its commits.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class QHttpServer;
class QTimer;
class QWebSocket;

namespace fd {
class Session;
}

namespace fd::kitchen {

class OwnerFeed : public QObject {
    Q_OBJECT
public:
    OwnerFeed(Session& session, QObject* parent = nullptr);
    ~OwnerFeed() override;
    void install(QHttpServer& http);
    // A WebSocket to /owner/ws: kept when its key is an owner's, else closed.
    void accept(QWebSocket* socket);
    int clientCount() const { return int(clients_.size()); }
    // Reads the figures and sends them to every page when they changed.
    void refresh();

signals:
    void pushed(int pages);

private:
    struct Client {
        QWebSocket* socket;
        QString key;
    };
    QByteArray snapshot() const;

    Session& session_;
    std::vector<Client> clients_;
    QByteArray last_;
    QTimer* timer_ = nullptr;
};

} // namespace fd::kitchen
