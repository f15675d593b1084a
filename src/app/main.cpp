#include "app/ProgramIcon.h"
#include "app/Startup.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/RealDesktop.h"
#include "platform/Translations.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

// The question picture file goes into the program folder when it may be written, else the cache.
static QString pictureFolder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir).isWritable())
        return programDir;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    return cache;
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("caikuai-drill"));
    QApplication::setQuitOnLastWindowClosed(false);
    installChineseTranslations(app);
    installProgramIcon();
    installFontSubstitutes();
    QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5));

    RealDesktop desktop;
    AppContext ctx;
    ctx.dataDir = defaultDataDir();
    ctx.pictureDir = pictureFolder();

    AppHub hub(ctx, desktop);
    registerAllWindows(hub);
    if (const auto stopped = startProgram(hub, qEnvironmentVariableIsSet("DRILL_SKIP_SPLASH")))
        return *stopped;
    // For start-up measurements: leave as soon as the first window has been shown.
    if (qEnvironmentVariableIsSet("DRILL_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
