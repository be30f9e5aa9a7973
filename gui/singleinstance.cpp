/*
 * Keeps one configuration program per objects folder through a local socket named after that
 * folder. A starting instance calls AskRunningToShow and, when nobody answers, Listen; the
 * listening instance emits showRequested when a client sends "show".
 */
#include "gui/singleinstance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr QByteArrayView ShowRequest = "show\n";

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& objectsFolder, QObject* parent)
    : QObject(parent), name_(ServerName(objectsFolder))
{
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Each socket deletes itself once its client disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("show")) emit showRequested();
            });
        }
    });
}

QString SingleInstance::ServerName(const std::filesystem::path& objectsFolder)
{
    std::error_code error;
    // Canonical form gives different spellings of one folder the same name; a folder that cannot
    // be resolved falls back to its absolute path.
    std::filesystem::path folder = std::filesystem::weakly_canonical(objectsFolder, error);
    if (error) folder = std::filesystem::absolute(objectsFolder);
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(folder.string()), QCryptographicHash::Sha256);
    // The window class followed by the first 16 hex digits of the SHA-256.
    return QStringLiteral("%1-%2").arg(QLatin1String(WindowClass), QString::fromLatin1(hash.toHex().left(16)));
}

bool SingleInstance::AskRunningToShow()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    // Waits at most one second; no connection means no instance is listening.
    if (!socket.waitForConnected(ConnectTimeoutMs)) return false;
    socket.write(ShowRequest.data(), ShowRequest.size());
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen()
{
    // A socket file left by a program that did not end cleanly answers no
    // one (AskRunningToShow found nobody): take its place.
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}
