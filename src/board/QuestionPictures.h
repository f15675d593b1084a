#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

struct AppContext;
class PicturePane;

// The file every board writes the shown question's picture to, in ctx.pictureDir.
QString pictureFilePath(const AppContext& ctx);

// Replaces the file at `path` with exactly `bytes`, written as the size mod 1024 first and then the
// whole 1024-byte parts. The old file is replaced only when the new one is complete. False when the
// file could not be written (`error` then says why).
bool writePictureFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Shows the picture of the session's current question in `pane`, or hides the pane when the question
// has none. When the picture file cannot be written the pane says so in place of the picture, `error`
// gets the same text for the board to tell, and the board carries on with the question.
// Returns true when the pane shows the question's picture file.
bool ShowQuestionPicture(AppContext& ctx, PicturePane& pane, QString* error = nullptr);
// The same for a picture already read from the record (`pic` null: no picture).
bool ShowQuestionPicture(const AppContext& ctx, PicturePane& pane, const QVariant& pic, QString* error = nullptr);
