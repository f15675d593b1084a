#pragma once
#include <QString>

// The exam board's countdown, without the timer: the board calls tick() once a second.
// Remaining seconds are counted in an int, so any limit the settings can hold (up to 32767 minutes)
// counts down correctly; the 16-bit count of old allowed 546 minutes at most.
class ExamClock {
  public:
    // `limitMinutes` = ExamTimeLimit, `submitDelayMinutes` = SubmitDelayMinutes, both taken at load.
    ExamClock(int limitMinutes, int submitDelayMinutes);
    // The clock of an exam taken up again: as it stood when it was last kept (remaining seconds are
    // held between 1 and the total).
    static ExamClock resumed(int totalSeconds, int submitDelaySeconds, int remainingSeconds, bool handInAllowed);

    struct Tick {
        QString text;        // the clock line (Label5)
        bool timeUp = false; // "时间到！": the clock stops and the paper is handed in
        bool handInAllowed = false;
    };
    // One second has passed. At fewer than 2 seconds left the time is up: the remaining count stays
    // (the clock shows 0:00:01 last) and every later call reports time up again.
    Tick tick();

    int totalSeconds() const { return m_total; }
    int submitDelaySeconds() const { return m_delay; }
    int remainingSeconds() const { return m_remaining; }
    // totalSeconds − remaining: what marking stores as the time used.
    int elapsedSeconds() const { return m_total - m_remaining; }
    // "交卷" is enabled once more than submitDelaySeconds() have passed, and stays enabled.
    bool handInAllowed() const { return m_handInAllowed; }

    // The limit a board opened later starts from when this one is closed before hand-in: the
    // remaining time in whole minutes, halves rounded to the even minute.
    int remainingWholeMinutes() const;

    // "剩余时间 H:MM:SS" and "时间到！".
    static QString clockText(int remainingSeconds);
    static QString timeUpText();

  private:
    int m_total;
    int m_delay;
    int m_remaining;
    bool m_handInAllowed = false;
};
