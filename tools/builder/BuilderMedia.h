#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// What the bank builder draws and recognises: table pictures, prompt tones and picture kinds. The only
// part of the builder that needs Qt Gui.

// The largest picture the board is given: a side of at most maxPictureSide pixels and at most
// maxPicturePixels in all (a table of figures or a scanned page fits well within it). A table picture
// has at most maxTableRows rows.
constexpr int maxPictureSide = 8192;
constexpr qint64 maxPicturePixels = 40'000'000;
constexpr int maxTableRows = 500;
constexpr qint64 maxPictureFileBytes = 32 * 1024 * 1024;

// Why a picture of width × height pixels is too large, or an empty string.
QString pictureSizeProblem(qint64 width, qint64 height);

// Renders a table of figures as a PNG (used for case pictures). Needs a QGuiApplication; throws
// BuildError without one. A table whose picture would be too large is not drawn: the result is empty
// and `tooLarge` says why.
QByteArray renderTablePicture(const QString& title, const QStringList& header, const QVector<QStringList>& rows,
                              const QString& note, QString* tooLarge = nullptr);

// A short prompt tone as a 16-bit mono WAV file: a bright rising sweep when `right`, two low beeps else.
QByteArray synthesiseTone(bool right);

// Why the picture pane could not show these bytes (too large, no PNG, JPEG, GIF or BMP it can
// read), or an empty string when it can. A picture's size is read from its header before any of it
// is decoded, so a huge one is refused at once.
QString pictureProblem(const QByteArray& bytes);
// The file name suffix of a picture ("png", "jpg", ...), "bin" when the bytes are no known picture kind.
QString pictureSuffix(const QByteArray& bytes);
