#include "app/Startup.h"
#include "app/FirstStart.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/Desktop.h"
#include "platform/WindowNames.h"
#include "store/DrillError.h"
#include "store/StoreError.h"

#include <QDir>

std::optional<int> startProgram(AppHub& hub, bool skipSplash, const QString& demoSources)
{
    AppContext& ctx = hub.context();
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
