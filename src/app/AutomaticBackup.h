#pragma once
#include "store/KeyFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

// The daily copy of the data files (store/DataBackup.h): once the main board is up, when the data
// folder has no copy of today yet, the copy is made and the old ones pruned on a worker thread of its
// own with connections of its own, so the learner never waits for it. The object waits for a copy
// under way when it goes.
class AutomaticBackup : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<QDateTime()>;
    AutomaticBackup(const QString& dataDir, const StoreKeys& keys, Clock now = &QDateTime::currentDateTime,
                    QObject* parent = nullptr);
    ~AutomaticBackup() override;

    // Starts today's copy when it is due; false when it is not (or one is under way, or the folder is
    // between the steps of a key upgrade).
    bool startIfDue();
    // Waits for a copy under way (for tests and measurements).
    void waitForDone();

  signals:
    // On the thread of this object: the copy made, or why not (`error`).
    void finished(const QString& folder, const QString& error);

  private:
    QString m_dataDir;
    StoreKeys m_keys;
    Clock m_now;
    bool m_running = false;
    QThreadPool m_worker;
};
