#include "board/QuestionPictures.h"
#include "board/AppContext.h"
#include "board/PicturePane.h"
#include "store/StoreError.h"

#include <QDir>
#include <QSaveFile>

namespace {
constexpr qsizetype partSize = 1024;
}

QString pictureFilePath(const AppContext& ctx)
{
    return QDir(ctx.pictureDir).filePath(QStringLiteral("msado24.tlb"));
}

bool writePictureFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes beside the target and renames at commit: the file is either the whole new
    // picture or, after a failure, the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qsizetype size = bytes.size();
    const qsizetype first = size % partSize;
    bool ok = true;
    if (first > 0)
        ok = file.write(bytes.constData(), first) == first;
    for (qsizetype at = first; ok && at < size; at += partSize)
        ok = file.write(bytes.constData() + at, partSize) == partSize;
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ShowQuestionPicture(AppContext& ctx, PicturePane& pane, QString* error)
{
    QVariant pic;
    try {
        if (ctx.session.SessionPaper)
            pic = ctx.session.SessionPaper->field(QStringLiteral("pic"));
    } catch (const StoreError&) {
        pic = QVariant();
    }
    return ShowQuestionPicture(ctx, pane, pic, error);
}

bool ShowQuestionPicture(const AppContext& ctx, PicturePane& pane, const QVariant& pic, QString* error)
{
    if (!pic.isValid() || pic.isNull()) {
        pane.hide();
        return false;
    }
    const QString path = pictureFilePath(ctx);
    QString why;
    if (!writePictureFile(path, pic.toByteArray(), &why)) {
        // Without its file the pane has no picture to show: it says why, and the question goes on.
        const QString text =
            QStringLiteral("本题的图片无法显示：图片文件 %1 无法写入（%2）。").arg(QDir::toNativeSeparators(path), why);
        pane.showNotice(text);
        pane.show();
        if (error)
            *error = text;
        return false;
    }
    pane.show();
    pane.navigate(path);
    return true;
}
