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
    c->open(ctx.bankFile(), ctx.keys.password);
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
    c->open(ctx.scoreFile(), ctx.keys.password);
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
    ctx.keys = loadStoreKeys(ctx.keyFile());
}
