#include "board/ReviewScheduler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double decay = -0.5;
constexpr double factor = 19.0 / 81.0; // 0.9^(1/decay) − 1: R(S, S) = 0.9
constexpr double minimumStability = 0.1;

double grade(ReviewScheduler::Grade g)
{
    return double(int(g));
}

double clampDifficulty(double d)
{
    return std::clamp(d, 1.0, 10.0);
}

} // namespace

ReviewScheduler::ReviewScheduler(double targetRetention, const Weights& w)
    : m_retention(targetRetention > 0 && targetRetention < 1 ? targetRetention : defaultRetention), m_w(w)
{
}

double ReviewScheduler::retrievability(double elapsedDays, double stability) const
{
    return std::pow(1.0 + factor * std::max(0.0, elapsedDays) / std::max(stability, minimumStability), decay);
}

int ReviewScheduler::intervalDays(double stability) const
{
    const double days = std::max(stability, minimumStability) / factor * (std::pow(m_retention, 1.0 / decay) - 1.0);
    return int(std::clamp(std::round(days), 1.0, double(maximumInterval)));
}

double ReviewScheduler::initialStability(Grade g) const
{
    return std::max(m_w[size_t(int(g) - 1)], minimumStability);
}

double ReviewScheduler::initialDifficulty(Grade g) const
{
    return clampDifficulty(m_w[4] - (grade(g) - 3.0) * m_w[5]);
}

double ReviewScheduler::nextDifficulty(double d, Grade g) const
{
    const double easyStart = m_w[4] - (4.0 - 3.0) * m_w[5]; // D0(4), unclamped, as the mean it reverts to
    const double moved = d - m_w[6] * (grade(g) - 3.0);
    return clampDifficulty(m_w[7] * easyStart + (1.0 - m_w[7]) * moved);
}

double ReviewScheduler::stabilityAfterSuccess(double d, double s, double r) const
{
    // "good": neither the hard penalty (w15) nor the easy bonus (w16) applies.
    return s * (std::exp(m_w[8]) * (11.0 - d) * std::pow(s, -m_w[9]) * (std::exp(m_w[10] * (1.0 - r)) - 1.0) + 1.0);
}

double ReviewScheduler::stabilityAfterLapse(double d, double s, double r) const
{
    const double after =
        m_w[11] * std::pow(d, -m_w[12]) * (std::pow(s + 1.0, m_w[13]) - 1.0) * std::exp(m_w[14] * (1.0 - r));
    return std::max(std::min(after, s), minimumStability);
}

ReviewState ReviewScheduler::review(const std::optional<ReviewState>& before, bool right, qint64 at) const
{
    const Grade g = right ? Grade::Good : Grade::Again;
    ReviewState next;
    // A state whose memory values cannot be used (a damaged row) starts its memory afresh but keeps
    // its counts.
    const bool usable = before && before->reviews > 0 && std::isfinite(before->stability) && before->stability > 0 &&
                        std::isfinite(before->difficulty);
    if (usable) {
        const ReviewState& b = *before;
        at = std::max(at, b.lastReview);
        const double elapsed = double(at - b.lastReview) / double(secondsPerDay);
        const double r = retrievability(elapsed, b.stability);
        const double d = clampDifficulty(b.difficulty);
        next.stability = right ? stabilityAfterSuccess(d, b.stability, r) : stabilityAfterLapse(d, b.stability, r);
        next.difficulty = nextDifficulty(d, g);
    } else {
        next.stability = initialStability(g);
        next.difficulty = initialDifficulty(g);
    }
    const ReviewState counts = before.value_or(ReviewState{});
    next.reviews = std::max(counts.reviews, 0) + 1;
    next.lapses = std::max(counts.lapses, 0) + (right ? 0 : 1);
    next.streak = right ? std::max(counts.streak, 0) + 1 : 0;
    next.lastReview = at;
    next.due = at + qint64(intervalDays(next.stability)) * secondsPerDay;
    return next;
}

qint64 dayStartSeconds(const QDate& date)
{
    return date.startOfDay().toSecsSinceEpoch();
}

std::optional<ExamWindow> ExamWindow::inForce(const std::optional<QDate>& examDate, const QDateTime& now)
{
    if (!examDate || !examDate->isValid())
        return std::nullopt;
    ExamWindow w;
    w.m_examStart = dayStartSeconds(*examDate);
    if (now.toSecsSinceEpoch() >= w.m_examStart)
        return std::nullopt;
    for (int k = 0; k < Days; ++k)
        w.m_dayStarts[size_t(k)] = dayStartSeconds(examDate->addDays(k - Days));
    return w;
}

qint64 ExamWindow::spreadDayStart(qint64 key) const
{
    return m_dayStarts[size_t(((key % Days) + Days) % Days)];
}

qint64 ExamWindow::effectiveDue(qint64 due, qint64 lastReview, qint64 key) const
{
    if (due < m_examStart)
        return due;
    if (lastReview < windowStart())
        return spreadDayStart(key);
    return m_examStart;
}
