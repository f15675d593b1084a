#include "app/Startup.h"
#include "app/FirstStart.h"
#include "app/RunningInstance.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/Desktop.h"
#include "platform/WindowNames.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/DrillError.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QWidget>

void bringWindowsForward()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
    }
}

namespace {

// A data file that is missing or damaged while an automatic backup holds a copy that opens: the learner
// is offered the newest such copy, named by its date; the damaged file is kept beside it.
void offerRestoreFromBackup(AppHub& hub)
{
    AppContext& ctx = hub.context();
    if (!ctx.keys.upgradedDatabaseKey.isEmpty() || listBackups(ctx.dataDir).isEmpty())
        return;
    for (const QString& name : {bankFileName(), scoreFileName()}) {
        const QString path = QDir(ctx.dataDir).filePath(name);
        const auto fault = damagedDataFile(path, ctx.keys);
        if (!fault)
            continue;
        const auto backup = newestBackupThatOpens(ctx.dataDir, name, ctx.keys);
        if (!backup)
            continue;
        const QString when = backup->takenAt.toString(QStringLiteral("yyyy年M月d日 HH:mm"));
        const QString question =
            QStringLiteral("%1\n\n%2的自动备份中有这个文件的完好副本，是否用它恢复？\n"
                           "恢复后，这次备份以后的做题记录和成绩无法找回；原来的文件会改名保留在数据文件夹中。")
                .arg(fault->message(), when);
        if (hub.desktop().message(nullptr, question, QStringLiteral("数据文件已损坏"), MsgButtons::YesNo, true) !=
            MsgAnswer::Yes)
            continue;
        try {
            const QString kept = restoreDataFile(backup->folder, ctx.dataDir, name, ctx.keys, QStringLiteral("damaged"),
                                                 QDateTime::currentDateTime());
            QString text = QStringLiteral("已用%1的自动备份恢复了 %2。").arg(when, name);
            if (!kept.isEmpty())
                text += QStringLiteral("\n原来的文件保留为 %1。").arg(kept);
            hub.desktop().message(nullptr, text, QStringLiteral("数据文件已恢复"), MsgButtons::Ok, true);
        } catch (const StoreError& e) {
            hub.desktop().message(nullptr, QStringLiteral("没有能用备份恢复 %1：%2").arg(name, e.message()),
                                  QStringLiteral("数据文件已损坏"), MsgButtons::Ok, true);
        }
    }
}

} // namespace

std::optional<int> startProgram(AppHub& hub, bool skipSplash, const QString& demoSources, RunningInstance* instance)
{
    AppContext& ctx = hub.context();
    if (instance) {
        // The packaged program's first start makes the folder it is about to fill, so that it can be held.
        if (!demoSources.isEmpty())
            QDir().mkpath(ctx.dataDir);
        if (instance->claim() == RunningInstance::Claim::Running) {
            const QString folder = QDir::toNativeSeparators(ctx.dataDir);
            const QString text =
                instance->askToComeForward()
                    ? QStringLiteral("程序已经在运行，已把它的窗口调到前面。\n同一个数据文件夹只能由一个程序使用：%1")
                          .arg(folder)
                    : QStringLiteral("程序已经在运行，请使用已经打开的窗口。\n同一个数据文件夹只能由一个程序使用：%1")
                          .arg(folder);
            hub.desktop().message(nullptr, text, QStringLiteral("程序已在运行"), MsgButtons::Ok, true);
            return 0;
        }
        QObject::connect(instance, &RunningInstance::comeForwardAsked, instance, &bringWindowsForward);
    }
    if (!demoSources.isEmpty()) {
        try {
            makeDemoData(demoSources, ctx.dataDir);
        } catch (const DrillError& e) {
            hub.desktop().message(nullptr,
                                  e.message() + QStringLiteral("\n\n没有能生成演示数据，程序无法启动。数据文件夹：") +
                                      QDir::toNativeSeparators(ctx.dataDir),
                                  QStringLiteral("无法启动"), MsgButtons::Ok, true);
            return 1;
        }
    }
    try {
        loadKeys(ctx);
    } catch (const StoreError& e) {
        hub.desktop().message(nullptr,
                              e.message() + QStringLiteral("\n\n程序无法启动，请检查数据文件夹：") +
                                  QDir::toNativeSeparators(ctx.dataDir),
                              QStringLiteral("无法启动"), MsgButtons::Ok, true);
        return 1;
    }
    offerRestoreFromBackup(hub);
    // A main board that could not load has said why and asked to stop.
    if (!hub.show(skipSplash ? WindowNames::Mainbd : WindowNames::Welcome))
        return hub.quitRequested() ? hub.exitCode() : 1;
    if (hub.quitRequested())
        return hub.exitCode();
    return std::nullopt;
}
