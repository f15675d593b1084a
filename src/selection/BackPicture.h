#pragma once
#include <QPixmap>
#include <QString>

// The "back" picture of the selection windows: a left arrow with a short caption.
QPixmap backPicture(const QSize& size, const QString& caption);
