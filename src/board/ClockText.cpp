#include "board/ClockText.h"

#include <QtGlobal>

QString hoursMinutesSeconds(int seconds)
{
    const int s = qMax(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString plainDecimal(double value)
{
    QString text = QString::number(double(float(value)), 'g', 7);
    if (text.contains(u'e'))
        text = QString::number(value, 'f', 0);
    return text;
}
