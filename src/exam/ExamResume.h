#pragma once
#include "exam/ExamJournal.h"

#include <QString>
#include <memory>
#include <optional>

class Connection;
struct AppContext;

// Taking up a mock exam that the program stopped in the middle of (a crash, a power cut, a kill): the
// main board looks for it once at the start, offers it, and either restores it on the same paper or
// gives it up. No widgets; the main board asks the questions through the message-box seam.
class ExamResume {
  public:
    explicit ExamResume(AppContext& ctx);
    ~ExamResume();

    enum class Found {
        None,        // nothing to take up (also when test.dat cannot be opened: that is told where it is used)
        Damaged,     // the record could not be read: it has been removed (message())
        RowStored,   // an exam ended with "结束考试" before its row was stored: the row is stored now, or
                     // told why not (message(), empty when there is nothing to tell)
        Unavailable, // the paper cannot be read just now: told (message()), the record stays
        Changed,     // the paper has changed since: only giving it up is offered (message())
        Offered      // ask question(): "是" restore(), "否" discardQuestion() and then discard()
    };
    // Never throws.
    Found find();

    const QString& message() const { return m_message; }
    // "上次的全真模式考试尚未交卷（剩余时间 H:MM:SS），是否继续？" (a handed-in exam says so instead).
    QString question() const;
    static QString discardQuestion();
    // The time left of the exam found, "H:MM:SS".
    QString timeLeftText() const;

    // Which window takes the exam up.
    enum class Where {
        Board,          // the exam board on the question where the learner was
        SheetOverBoard, // the answer sheet, the exam board loaded behind it with its countdown running
        Sheet           // the answer sheet; the board was closed before the hand-in
    };
    // Restores the exam found: the bank and the paper opened again (QuestionBankStore, SessionPaper
    // standing on the question where the learner was), the answers, the marking of a handed-in paper,
    // and the clock for the next exam board (the countdown goes on from the time left). Throws
    // StoreError; the record then stays for the next start.
    Where restore();
    // Gives the exam up: the record goes; no score row is stored. False with `error` when it could not
    // be removed.
    bool discard(QString* error = nullptr);

  private:
    bool openBank();
    void storeEndedRow();
    QString paperChange();

    AppContext& m_ctx;
    std::unique_ptr<Connection> m_db;
    std::optional<ExamResumeRecord> m_record;
    QString m_message;
};
