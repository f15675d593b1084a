#include "app/FirstStart.h"
#include "builder/BuildError.h"
#include "builder/DataFolder.h"
#include "builder/SourceReader.h"
#include "store/KeyFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

QString packagedDemoSources(const QString& programDir)
{
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral("../share/caikuai-drill/demo")));
}

QString firstStartNoticeText()
{
    return QStringLiteral("第一次启动，正在生成演示题库，请稍候……");
}

void makeDemoData(const QString& sources, const QString& dataDir)
{
    if (!QFileInfo(sources).isDir())
        throw BuildError(QStringLiteral("找不到演示题库的源文件夹：%1").arg(QDir::toNativeSeparators(sources)));

    // One line in a small window of its own, painted before the work starts; it goes with the work.
    QLabel notice(firstStartNoticeText());
    notice.setObjectName(QStringLiteral("FirstStartNotice"));
    notice.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    notice.setFrameStyle(QFrame::Box | QFrame::Plain);
    notice.setAlignment(Qt::AlignCenter);
    notice.setMargin(24);
    notice.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        notice.move(screen->availableGeometry().center() - notice.rect().center());
    notice.show();
    notice.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const SourceSet set = readSourceFolder(sources);
    writeDataFolder(set, dataDir, generateStoreKeys());
}
