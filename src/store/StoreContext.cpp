#include "store/StoreContext.h"
#include "store/DataFiles.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>

QString bankFileName()
{
    return QStringLiteral("test.dat");
}
QString scoreFileName()
{
    return QStringLiteral("score.dat");
}
QString wrongToneFileName()
{
    return QStringLiteral("mc1.wav");
}
QString rightToneFileName()
{
    return QStringLiteral("mc2.wav");
}

QString runLockFileName()
{
    return QStringLiteral("drill.lock");
}
QString backupFolderName()
{
    return QStringLiteral("backup");
}

QString StoreContext::bankFile() const
{
    return QDir(dataDir).filePath(bankFileName());
}
QString StoreContext::scoreFile() const
{
    return QDir(dataDir).filePath(scoreFileName());
}
QString StoreContext::keyFile() const
{
    return QDir(dataDir).filePath(keyFileName());
}
QString StoreContext::soundFile(bool right) const
{
    return QDir(dataDir).filePath(right ? rightToneFileName() : wrongToneFileName());
}

void OpenQuestionBankStore(StoreContext& ctx)
{
    ctx.QuestionBankStore.reset();
    auto c = std::make_unique<Connection>();
    c->setBusyTimeout(ctx.busyTimeout);
    openDataFile(*c, ctx.bankFile(), ctx.keys);
    ctx.QuestionBankStore = std::move(c);
}

void CloseQuestionBankStore(StoreContext& ctx)
{
    ctx.QuestionBankStore.reset();
}

void OpenScoreStore(StoreContext& ctx)
{
    ctx.ScoreStore.reset();
    auto c = std::make_unique<Connection>();
    c->setBusyTimeout(ctx.busyTimeout);
    openDataFile(*c, ctx.scoreFile(), ctx.keys);
    ctx.ScoreStore = std::move(c);
}

void CloseScoreStore(StoreContext& ctx)
{
    ctx.ScoreStore.reset();
}

ScoreStoreUse::ScoreStoreUse(StoreContext& ctx) : m_ctx(ctx)
{
    if (!ctx.ScoreStore) {
        OpenScoreStore(ctx);
        m_opened = true;
    }
}

ScoreStoreUse::~ScoreStoreUse()
{
    if (m_opened)
        CloseScoreStore(m_ctx);
}

void loadKeys(StoreContext& ctx)
{
    // Every data file lives in the folder: a folder that is not there is the one cause to tell.
    const QFileInfo folder(ctx.dataDir);
    const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists())
        throw StoreError(QStringLiteral("找不到数据文件夹：%1").arg(shown));
    if (!folder.isDir())
        throw StoreError(QStringLiteral("数据文件夹的位置上是一个文件，不是文件夹：%1").arg(shown));
    ctx.keys = loadFolderKeys(ctx.dataDir);
}

StoreKeys loadFolderKeys(const QString& dataDir)
{
    StoreKeys keys = loadStoreKeys(QDir(dataDir).filePath(keyFileName()));
    const QString upgraded = QDir(dataDir).filePath(upgradedKeyFileName());
    if (QFileInfo::exists(upgraded)) {
        // Written whole in one step before any data file took its key; one that cannot be read
        // leaves the files to drill.key, which tells its own cause when it does not open them.
        try {
            const StoreKeys next = loadStoreKeys(upgraded);
            if (next.bankAlphabet == keys.bankAlphabet && next.settingsAlphabet == keys.settingsAlphabet)
                keys.upgradedDatabaseKey = next.databaseKey;
        } catch (const StoreError&) {
        }
    }
    return keys;
}

void openDataFile(Connection& c, const QString& path, const StoreKeys& keys)
{
    if (!keys.upgradedDatabaseKey.isEmpty() && keys.upgradedDatabaseKey != keys.databaseKey) {
        try {
            c.open(path, keys.upgradedDatabaseKey);
            return;
        } catch (const StoreError& e) {
            if (e.fault() != StoreFault::NotADataFile)
                throw;
        }
    }
    c.open(path, keys.databaseKey);
}
