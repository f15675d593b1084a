#include "app/AutomaticBackup.h"
#include "store/BackupRetention.h"
#include "store/DataBackup.h"

#include <QCoreApplication>
#include <QPointer>

AutomaticBackup::AutomaticBackup(const QString& dataDir, const StoreKeys& keys, Clock now, QObject* parent)
    : QObject(parent), m_dataDir(dataDir), m_keys(keys), m_now(std::move(now))
{
    m_worker.setMaxThreadCount(1);
}

AutomaticBackup::~AutomaticBackup()
{
    m_worker.waitForDone();
}

void AutomaticBackup::waitForDone()
{
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

bool AutomaticBackup::startIfDue()
{
    if (m_running || !m_keys.upgradedDatabaseKey.isEmpty())
        return false;
    const QDateTime now = m_now();
    QVector<QDateTime> taken;
    for (const DataBackup& b : listBackups(m_dataDir))
        taken << b.takenAt;
    if (!BackupRetention::due(taken, now))
        return false;
    m_running = true;
    m_worker.start([this, self = QPointer<AutomaticBackup>(this), dataDir = m_dataDir, keys = m_keys, now] {
        QString folder, error;
        try {
            folder = makeBackup(dataDir, keys, now).folder;
            pruneBackups(dataDir);
        } catch (const StoreError& e) {
            error = e.message();
        }
        // Delivered on this object's thread; dropped with the object.
        QMetaObject::invokeMethod(
            this,
            [this, self, folder, error] {
                if (!self)
                    return;
                m_running = false;
                emit finished(folder, error);
            },
            Qt::QueuedConnection);
    });
    return true;
}
