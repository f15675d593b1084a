#pragma once
#include <QDate>
#include <QDateTime>
#include <QtGlobal>
#include <array>
#include <optional>

// Spaced review of the questions a learner has answered, without widgets or store: the memory model
// of the free spaced-repetition scheduler FSRS in its version 4.5, as its authors describe it.
//
// Each answered question has a stability S (days until the chance of recalling it falls to 90 %) and
// a difficulty D (1 to 10). The chance of recall t days after the last review is
//   R(t, S) = (1 + 19/81 · t/S)^(−0.5),
// and the next review is due when R falls to the target retention r:
//   I(r, S) = S / (19/81) · (r^(1/−0.5) − 1)   (I = S at r = 0.9).
// A judgement is a grade G: a right answer counts as "good" (3), a wrong one as "again" (1); "hard"
// and "easy" are never given here.
//   first answer:      S0(G) = w[G−1],  D0(G) = w4 − (G−3)·w5
//   difficulty:        D' = D − w6·(G−3), then D'' = w7·D0(4) + (1−w7)·D', kept within [1, 10]
//   after a success:   S' = S·(e^w8·(11−D)·S^(−w9)·(e^(w10·(1−R)) − 1) + 1)
//   after a lapse:     S' = w11·D^(−w12)·((S+1)^w13 − 1)·e^(w14·(1−R)), never above S
// (D and R are the values before the review). Intervals are whole days, at least 1 and at most 36,500.
// The cap after a lapse is the one later versions of the scheduler made explicit: a question just
// forgotten never waits longer than before it was forgotten.

// What the program keeps of one answered question. Times are seconds since the epoch.
struct ReviewState {
    double stability = 0;
    double difficulty = 0;
    qint64 due = 0;        // when the scheduler wants it seen again (before the exam date moves it)
    qint64 lastReview = 0; // the last judgement
    int reviews = 0;       // judgements counted
    int lapses = 0;        // of them wrong ("again")
    int streak = 0;        // right answers in a row since the last wrong one

    // The wrong-question book (错题本): a question is in it once answered wrong and leaves it after
    // three right answers in a row; a new wrong answer puts it back.
    static constexpr int StreakToLeaveBook = 3;
    bool inWrongBook() const { return lapses > 0 && streak < StreakToLeaveBook; }
    bool operator==(const ReviewState&) const = default;
};

class ReviewScheduler {
  public:
    using Weights = std::array<double, 17>;
    // FSRS-4.5's default weights w0..w16.
    static constexpr Weights defaultWeights{0.4872, 1.4003, 3.7145, 13.8206, 5.1618, 1.2298, 0.8975, 0.031, 1.6474,
                                            0.1367, 1.0461, 2.1072, 0.0793,  0.3246, 1.587,  0.2272, 2.8755};
    static constexpr double defaultRetention = 0.9;
    static constexpr int maximumInterval = 36500;
    static constexpr qint64 secondsPerDay = 86400;

    enum class Grade { Again = 1, Good = 3 };

    // `targetRetention` outside (0, 1) is taken as the default.
    explicit ReviewScheduler(double targetRetention = defaultRetention, const Weights& w = defaultWeights);

    double targetRetention() const { return m_retention; }
    double retrievability(double elapsedDays, double stability) const;
    // Whole days until the next review of a question of stability `stability`.
    int intervalDays(double stability) const;

    double initialStability(Grade g) const;
    double initialDifficulty(Grade g) const;
    double nextDifficulty(double d, Grade g) const;
    double stabilityAfterSuccess(double d, double s, double r) const;
    double stabilityAfterLapse(double d, double s, double r) const;

    // The state after a judgement at `at` (seconds since the epoch); `before` is empty for a question
    // never judged before. A judgement earlier than the last one counts as made at the same moment.
    ReviewState review(const std::optional<ReviewState>& before, bool right, qint64 at) const;

  private:
    double m_retention;
    Weights m_w;
};

// The exam date: no question waits past it. A question whose review would fall on the exam day or
// later is brought forward into the last three days before the exam (the days E−3, E−2 and E−1),
// spread over them by its key (key mod 3 gives E−3, E−2 or E−1), so that every answered question is
// seen at least once in those days. A question already seen in those days, whose next review would
// fall after the exam, is due on the exam day itself and so in no day before it. From the exam day on
// the date no longer moves anything. The stored due time is the scheduler's own; the window applies
// whenever a due time is read, so setting, changing or clearing the date takes effect at once.
class ExamWindow {
  public:
    static constexpr int Days = 3;

    // The window of `examDate` as seen at `now`; nothing when there is no date or the exam day has come.
    static std::optional<ExamWindow> inForce(const std::optional<QDate>& examDate, const QDateTime& now);

    qint64 examDayStart() const { return m_examStart; }
    qint64 windowStart() const { return m_dayStarts[0]; }
    // The start of the day in the window that question `key` is brought forward to.
    qint64 spreadDayStart(qint64 key) const;
    std::array<qint64, Days> dayStarts() const { return m_dayStarts; }
    // The due time the learner sees for a question of stored due time `due`, last reviewed at `lastReview`.
    qint64 effectiveDue(qint64 due, qint64 lastReview, qint64 key) const;

  private:
    qint64 m_examStart = 0;
    std::array<qint64, Days> m_dayStarts{};
};

// The start (local midnight) of `date` in seconds since the epoch.
qint64 dayStartSeconds(const QDate& date);
