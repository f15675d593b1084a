#include "app/RunningInstance.h"
#include "store/DataFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray comeForward = "come-forward\n";
const QByteArray coming = "coming\n";
} // namespace

RunningInstance::RunningInstance(const QString& dataDir, QObject* parent) : QObject(parent), m_dataDir(dataDir) {}

RunningInstance::~RunningInstance() = default;

QString RunningInstance::serverName(const QString& dataDir)
{
    const QFileInfo info(dataDir);
    const QString path = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("caikuai-drill-") + QString::fromLatin1(digest);
}

RunningInstance::Claim RunningInstance::claim()
{
    if (!QFileInfo(m_dataDir).isDir())
        return Claim::First; // no folder, nothing to share: start-up tells what is missing
    m_lock = std::make_unique<QLockFile>(QDir(m_dataDir).filePath(runLockFileName()));
    // A program runs for hours: the lock is stale only when its process is gone, never by its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError) {
        m_lock.reset();
        return Claim::Running;
    }
    listen();
    return Claim::First;
}

void RunningInstance::listen()
{
    const QString name = serverName(m_dataDir);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a killed program of this folder; the lock says that program is gone.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return; // the lock still keeps a second start away; it then says so without raising this one
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine())
                    return;
                if (s->readLine() == comeForward) {
                    s->write(coming);
                    s->flush();
                    emit comeForwardAsked();
                }
                s->disconnectFromServer();
            });
        }
    });
}

bool RunningInstance::askToComeForward(int waitMilliseconds)
{
    QLocalSocket s;
    s.connectToServer(serverName(m_dataDir));
    if (!s.waitForConnected(waitMilliseconds))
        return false;
    s.write(comeForward);
    if (!s.waitForBytesWritten(waitMilliseconds))
        return false;
    while (!s.canReadLine())
        if (!s.waitForReadyRead(waitMilliseconds))
            return false;
    return s.readLine() == coming;
}
