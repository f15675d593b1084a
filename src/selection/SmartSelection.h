#pragma once
#include "board/QuestionTypes.h"
#include "board/ReviewStates.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct AppContext;

// The counting behind smart selection: a chapter, one of eleven history filters and any set of the
// five question types combine into the questions a session starts with. Every count is a statement
// on the open question bank store. Counts are ints: banks may hold more than 32767 questions.
// The nine filters of the design go by the bank's counters; the two below them by the review states
// (board/ReviewStates.h): "今日应复习" (due by the end of today, the exam date's last days included)
// and "错题本" (answered wrong and not yet right three times in a row).
class SmartSelection {
  public:
    static constexpr int TypeBoxes = QuestionTypes::Count;                   // Check1..Check5
    static constexpr int HistoryFilters = 9;                                 // Option1(0)..Option1(8)
    static constexpr int AllFilters = HistoryFilters + ReviewFilters::Count; // and Option1(9), Option1(10)

    // Label6(i) caption (without the count of the two review filters) and the HistoryFilter fragment
    // of filter i of the nine.
    static QString historyCaption(int index);
    static QString historyFilter(int index);
    static bool isReviewFilter(int index) { return index >= HistoryFilters && index < AllFilters; }

    explicit SmartSelection(AppContext& ctx);

    // Starts the window's fields: SessionTitle, the practice counters, empty filters; opens the
    // question bank store; counts the bank (total, done, mastered) and the types. Throws StoreError.
    void load();
    // The chapter captions of the bank (zjh of zhang for ChapterKey, in stored order); the k-th is chapter k.
    QStringList chapterCaptions() const;

    // Chapter k (0 = all chapters) with the caption its entry shows now. Returns the chapter's total
    // without the history filter, as Label6(0) shows it.
    int chooseChapter(int k, const QString& caption);
    // Filter `index` of the eleven; a review filter is fixed at the moment it is chosen (what is due
    // today, and the exam date read at load).
    void chooseHistory(int index);
    int chosenHistory() const { return m_history; }
    // "今日应复习（n）" and "错题本（n）": questions of the chosen chapter, of every type.
    QString reviewCaption(int index) const;
    // Why the exam date could not be read at load (the due count then goes without it); empty when it was.
    const QString& examDateProblem() const { return m_examDateProblem; }
    // A type box was ticked or unticked: its count is added or taken away.
    void setTicked(int box, bool ticked);
    bool isTicked(int box) const { return m_ticked[box]; }

    // Runs the five per-type counts under the current chapter and history filters. Counts already
    // made under the same filters are kept: nothing writes to the bank while the learner chooses, and
    // the load would otherwise count the whole bank three times over.
    void CountByType();

    // "单项选择（12）" etc.
    QString typeCaption(int box) const;
    // "当前您挑选的试题数为：（n）"
    QString selectedCountLine() const;
    static QString selectedCountLine(int count);
    // "<BankTitle> 共n题 已做过n题 已掌握n题 "
    QString windowCaption() const;

    // What the window tells once it has loaded, when the bank holds questions of a type this program
    // does not know (they count in the bank's total and are never drawn); empty otherwise.
    QString unknownTypeNotice() const;

    // "练习模式": sets SessionMode, BankTitle, ExamComposition from the ticked boxes and
    // SessionQuestionTotal; returns that total.
    int preparePractice();

    int BankTotal = 0;
    int DoneCount = 0;
    int MasteredCount = 0;
    int ChapterTotal = 0;
    int UnknownTypeCount = 0; // questions of the bank whose type is none of the five
    std::array<int, TypeBoxes> TypeCounts{};
    int SelectedCount = 0;
    int ChosenChapter = 0;
    QString SessionTitle;
    // The two review filters' counts under the chosen chapter, all types.
    int DueCount = 0;
    int WrongBookCount = 0;

  private:
    int count(const QString& sql) const;
    int tickedSum() const;
    ReviewChoice reviewChoice(int index) const;
    void countReviewFilters();

    AppContext& m_ctx;
    QString m_bankTitle; // BankTitle when the window loaded
    std::array<bool, TypeBoxes> m_ticked{true, true, true, true, true};
    // The filters TypeCounts were counted under; unset until the first count of a load.
    bool m_counted = false;
    QString m_countedChapterFilter, m_countedHistoryFilter;
    int m_history = 0;
    bool m_reviewTable = false; // test.dat holds the review table (made at load when it can be)
    std::optional<QDate> m_examDate;
    QString m_examDateProblem;
};
