#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class Connection;
struct AppContext;

// The review plan of the progress window: the exam date the learner set, the days left, what is due
// today, the wrong-question book, and the questions due on each of the next 14 days (or up to the day
// before the exam, when that comes sooner). Due times are those the learner sees: the exam date's last
// days included (board/ReviewScheduler.h, ExamWindow). No widgets.
struct ReviewPlan {
    static constexpr int Days = 14;

    std::optional<QDate> examDate;
    int daysLeft = -1;   // days from today to the exam day (0: today); -1 without a date or after it
    QVector<QDate> days; // today first
    QVector<int> due;    // per day; today's count holds every question overdue
    int wrongBook = 0;
    int reviewed = 0; // questions with a review state

    int dueToday() const { return due.isEmpty() ? 0 : due.first(); }
};

// The days the chart shows from `today`: 14, or up to the day before `examDate` when that is sooner
// (at least today).
QVector<QDate> planDays(const QDate& today, const std::optional<QDate>& examDate);

// The plan of bank table `bank` on an open test.dat at `now`. Reads only; a file without the review
// table has an empty plan. Throws StoreError.
ReviewPlan readReviewPlan(Connection& db, const QString& bank, const QDateTime& now,
                          const std::optional<QDate>& examDate);
// The same on test.dat of the data folder, opened for this read and closed after it (or the open
// question bank store when there is one).
ReviewPlan readReviewPlan(AppContext& ctx, const QString& bank, const std::optional<QDate>& examDate);

// "距考试还有12天", "今天考试", "未设定考试日期", "考试日期已过".
QString daysLeftText(const ReviewPlan& plan);
