#include "app/ProgramIcon.h"

#include <QGuiApplication>

QIcon programIcon()
{
    QIcon icon;
    for (int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/caikuai-drill-%1.png").arg(size), QSize(size, size));
    return icon;
}

void installProgramIcon()
{
    QGuiApplication::setWindowIcon(programIcon());
    // Matches caikuai-drill.desktop, so docks and task bars group the windows under the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("caikuai-drill"));
}
