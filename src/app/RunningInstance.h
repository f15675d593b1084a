#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One data folder, one running program. The first start on a folder holds a lock file in it for as
// long as it runs and listens on a local socket named after the folder; a later start on the same
// folder finds the lock held, asks the first to bring its window forward and stops without touching
// anything. A lock left by a program that was killed is taken over (the lock file names the process).
class RunningInstance : public QObject {
    Q_OBJECT
  public:
    explicit RunningInstance(const QString& dataDir, QObject* parent = nullptr);
    ~RunningInstance() override;

    enum class Claim {
        First,  // this start runs the folder (also when the folder cannot hold a lock file: then
                // nothing else can write there either, and the store says so where it is used)
        Running // another program runs on this folder
    };
    Claim claim();

    // After Claim::Running: asks the running program to bring its window forward. False when it did
    // not answer in time.
    bool askToComeForward(int waitMilliseconds = 3000);

    // The socket's name for a data folder: from its canonical path, so two spellings of one folder
    // meet.
    static QString serverName(const QString& dataDir);

  signals:
    // A later start on the same folder asked this program to come forward.
    void comeForwardAsked();

  private:
    void listen();

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
