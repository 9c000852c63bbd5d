#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "HandOverMessage.h"

class QLocalServer;
class QLocalSocket;

// Keeps one instance of the program per user: a lock file and a local server
// named "Lyrabox" in the user's private runtime folder. A later start hands its
// first parameter to the running instance and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name = QStringLiteral("Lyrabox"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock. False only when another instance holds it; any other
    // failure to lock lets this start carry on as the first instance.
    bool claim();
    // First instance: accept the messages of later starts.
    bool listen();

    // Later start: asks the running instance to come to the front and, when
    // given, hands over the text; returns once it was handled. False when no
    // running instance could be reached (it then does nothing, silently).
    static bool handOver(const QString& name, const std::optional<QString>& text, int timeoutMs = 5000);

    static QString serverPath(const QString& name);

signals:
    void comeToFront();
    void copyData(const QString& text);

private:
    struct Connection {
        HandOver::Reader reader;
        bool busy = false;
    };
    void onNewConnection();
    void readFrom(QLocalSocket* socket);

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Connection> connections_;
};
