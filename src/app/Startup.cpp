#include "app/Startup.h"
#include "app/FirstStart.h"
#include "app/RunningInstance.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/Desktop.h"
#include "platform/WindowNames.h"
#include "store/DrillError.h"
#include "store/StoreError.h"

#include <QApplication>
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
    // A main board that could not load has said why and asked to stop.
    if (!hub.show(skipSplash ? WindowNames::Mainbd : WindowNames::Welcome))
        return hub.quitRequested() ? hub.exitCode() : 1;
    if (hub.quitRequested())
        return hub.exitCode();
    return std::nullopt;
}
