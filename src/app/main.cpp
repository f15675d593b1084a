#include "app/FirstStart.h"
#include "app/ProgramIcon.h"
#include "app/RunningInstance.h"
#include "app/Startup.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/RealDesktop.h"
#include "platform/Translations.h"
#include "platform/Widgets.h"
#include "store/DataLocation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>

// The question picture file goes into the program folder when it may be written, else the cache. The
// packaged program, whose data are in the learner's folder, never writes beside itself (not even as root).
static QString pictureFolder(DataFolderKind data)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (data != DataFolderKind::User && QFileInfo(programDir).isWritable())
        return programDir;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    return cache;
}

int main(int argc, char* argv[])
{
    // Answered before the window system is needed, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("caikuai-drill %s\n", DRILL_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    // No organisation name: the cache is ~/.cache/caikuai-drill.
    QApplication::setApplicationName(QStringLiteral("caikuai-drill"));
    QApplication::setApplicationVersion(QStringLiteral(DRILL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    installChineseTranslations(app);
    installProgramIcon();
    installFontSubstitutes();
    QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5));

    RealDesktop desktop;
    AppContext ctx;
    const DataFolderChoice data = chooseDataFolder(QCoreApplication::applicationDirPath(),
                                                   qEnvironmentVariable("DRILL_DATA_DIR"), userDataFolder());
    ctx.dataDir = data.folder;
    ctx.pictureDir = pictureFolder(data.kind);
    ctx.automaticBackups = true;

    AppHub hub(ctx, desktop);
    registerAllWindows(hub);
    const QString demoSources = data.makeDemo ? packagedDemoSources(QCoreApplication::applicationDirPath()) : QString();
    RunningInstance instance(ctx.dataDir);
    if (const auto stopped = startProgram(hub, qEnvironmentVariableIsSet("DRILL_SKIP_SPLASH"), demoSources, &instance))
        return *stopped;
    // For start-up measurements: leave as soon as the first window has been shown.
    if (qEnvironmentVariableIsSet("DRILL_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
