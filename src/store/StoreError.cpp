#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

QString storeFaultText(StoreFault fault, const QString& file, const QString& detail)
{
    const QString shown = QDir::toNativeSeparators(file);
    switch (fault) {
    case StoreFault::Missing:
        return QStringLiteral("找不到数据文件：%1").arg(shown);
    case StoreFault::ReadOnly:
        return QStringLiteral("数据文件或它所在的文件夹是只读的，程序无法读写：%1\n"
                              "请让这个文件夹和其中的数据文件可以写入，然后再试。")
            .arg(shown);
    case StoreFault::Busy:
        return QStringLiteral("数据文件正被其他程序占用：%1\n请关闭占用它的程序，稍后再试。").arg(shown);
    case StoreFault::CannotOpen:
        return detail.isEmpty() ? QStringLiteral("无法打开数据文件：%1").arg(shown)
                                : QStringLiteral("无法打开数据文件：%1（%2）").arg(shown, detail);
    case StoreFault::NotADataFile:
        return QStringLiteral("数据库密码与密钥文件不符，或者这不是本程序的数据文件：%1").arg(shown);
    case StoreFault::Damaged:
        return QStringLiteral("数据文件已损坏：%1").arg(shown);
    case StoreFault::DiskFull:
        return QStringLiteral("磁盘空间不足，无法写入数据文件：%1").arg(shown);
    case StoreFault::Other:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("数据库操作失败：%1").arg(shown)
                            : QStringLiteral("数据库操作失败（%1）：%2").arg(detail, shown);
}

StoreError storeFaultError(StoreFault fault, const QString& file, const QString& detail)
{
    return StoreError(storeFaultText(fault, file, detail), fault);
}

StoreFault classifyEngineFault(int resultCode, bool verified, bool writable, bool bareError)
{
    switch (resultCode & 0xff) {
    case SQLITE_ERROR:
        return bareError ? StoreFault::Damaged : StoreFault::Other;
    case SQLITE_NOTADB:
        return verified ? StoreFault::Damaged : StoreFault::NotADataFile;
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return StoreFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFault::Busy;
    case SQLITE_READONLY:
        return StoreFault::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
        return writable ? StoreFault::CannotOpen : StoreFault::ReadOnly;
    case SQLITE_FULL:
        return StoreFault::DiskFull;
    default:
        return StoreFault::Other;
    }
}

bool fileAndFolderWritable(const QString& file)
{
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    return ::access(folder.constData(), W_OK) == 0 &&
           (::access(path.constData(), F_OK) != 0 || ::access(path.constData(), W_OK) == 0);
}
