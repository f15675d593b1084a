#include "exam/ExamClock.h"
#include "board/ClockText.h"

#include <QtGlobal>

ExamClock::ExamClock(int limitMinutes, int submitDelayMinutes)
    : m_total(limitMinutes * 60), m_delay(submitDelayMinutes * 60), m_remaining(m_total)
{
}

ExamClock ExamClock::resumed(int totalSeconds, int submitDelaySeconds, int remainingSeconds, bool handInAllowed)
{
    ExamClock c(0, 0);
    c.m_total = qMax(1, totalSeconds);
    c.m_delay = qMax(0, submitDelaySeconds);
    c.m_remaining = qBound(1, remainingSeconds, c.m_total);
    c.m_handInAllowed = handInAllowed;
    return c;
}

ExamClock::Tick ExamClock::tick()
{
    Tick t;
    if (m_remaining < 2) {
        t.text = timeUpText();
        t.timeUp = true;
        t.handInAllowed = m_handInAllowed;
        return t;
    }
    --m_remaining;
    t.text = clockText(m_remaining);
    if (elapsedSeconds() > m_delay)
        m_handInAllowed = true;
    t.handInAllowed = m_handInAllowed;
    return t;
}

int ExamClock::remainingWholeMinutes() const
{
    const int r = qMax(0, m_remaining);
    int minutes = r / 60;
    const int rest = r % 60;
    if (rest > 30 || (rest == 30 && minutes % 2 == 1))
        ++minutes;
    return minutes;
}

QString ExamClock::clockText(int remainingSeconds)
{
    return QStringLiteral("剩余时间 ") + hoursMinutesSeconds(remainingSeconds);
}

QString ExamClock::timeUpText()
{
    return QStringLiteral("时间到！");
}
