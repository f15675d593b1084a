/*
 * Holds the learner's choice of chapter, history filter and ticked question types over the open
 * bank, and keeps the counts shown for that choice. load() must run first: it opens the store,
 * notes whether the review table exists, reads the exam date, and takes the bank-wide totals and
 * per-type counts. chooseChapter and chooseHistory write SQL fragments into the shared BankContext
 * and then recount through CountByType. CountByType skips its queries when both fragments match
 * the last complete count. setTicked moves SelectedCount by one type's count, and preparePractice
 * copies the ticked counts into the exam composition.
 */
#include "selection/SmartSelection.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "board/QuestionTypes.h"
#include "store/ReviewTables.h"
#include "store/StoreError.h"

#include <algorithm>
#include <numeric>

namespace {

// Pairs a caption with the SQL fragment that becomes the bank's HistoryFilter and is added to the
// count queries.
struct HistoryEntry {
    const char16_t* caption;
    const char16_t* fragment;
};

// Filter 7 is the complement of "mastered" and so takes in questions never done.
const HistoryEntry historyTable[SmartSelection::HistoryFilters] = {
    {u"所选章节总题数", u""},
    {u"原来已做过题目", u" and selnum>1 "},
    {u"从来没做过题目", u" and selnum=1 "},
    {u"从来没做错题目", u" and selnum>1 and selnum-rightnum=0 "},
    {u"一次及以上做错", u" and selnum-rightnum>0 "},
    {u"二次及以上做错", u" and selnum-rightnum>1 "},
    {u"三次及以上做错", u" and selnum-rightnum>2 "},
    {u"目前还没有掌握", u" and (rightnum-1)/selnum*100<=50 "},
    {u"选择已标记试题", u" and bz=true "},
};

// Wraps a count in full-width brackets; for example, 12 gives "（12）".
QString bracketed(int n)
{
    return QStringLiteral("（%1）").arg(n);
}

} // namespace

QString SmartSelection::historyCaption(int index)
{
    // Review filters take their captions from ReviewFilters; every other index reads historyTable.
    if (isReviewFilter(index))
        return ReviewFilters::caption(index);
    return QString::fromUtf16(historyTable[index].caption);
}
QString SmartSelection::historyFilter(int index)
{
    // There is no review-filter check here; chooseHistory calls this only for indices that are not
    // review filters.
    return QString::fromUtf16(historyTable[index].fragment);
}

QString SmartSelection::reviewCaption(int index) const
{
    // The wrong book shows WrongBookCount and any other index shows DueCount, both as left by the
    // last countReviewFilters.
    return historyCaption(index) + bracketed(index == ReviewFilters::WrongBook ? WrongBookCount : DueCount);
}

ReviewChoice SmartSelection::reviewChoice(int index) const
{
    ReviewChoice choice;
    choice.filter = index;
    const QDateTime now = m_ctx.now();
    // until is the end of the current day, taken from m_ctx.now(). window depends on the exam date
    // read at load, which stays unset if reading it failed.
    choice.until = endOfDaySeconds(now);
    choice.window = ExamWindow::inForce(m_examDate, now);
    return choice;
}

void SmartSelection::countReviewFilters()
{
    // Both counts are zeroed first, so a bank without the review table shows zero for each.
    DueCount = 0;
    WrongBookCount = 0;
    if (!m_reviewTable)
        return;
    if (!m_ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    const auto sum = [](const std::array<int, TypeBoxes>& counts) {
        return std::accumulate(counts.begin(), counts.end(), 0);
    };
    const QString& chapter = m_ctx.bank.ChapterFilter;
    // Each review count is the sum over all type boxes for the current chapter filter. It
    // therefore follows the chapter choice but ignores the history choice.
    DueCount = sum(
        countReviewByType(*m_ctx.QuestionBankStore, m_ctx.bank.BankTable, chapter, reviewChoice(ReviewFilters::Due)));
    WrongBookCount = sum(countReviewByType(*m_ctx.QuestionBankStore, m_ctx.bank.BankTable, chapter,
                                           reviewChoice(ReviewFilters::WrongBook)));
}

SmartSelection::SmartSelection(AppContext& ctx) : m_ctx(ctx) {}

// A missing store raises StoreError instead of returning zero.
int SmartSelection::count(const QString& sql) const
{
    if (!m_ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    return m_ctx.QuestionBankStore->scalar(sql).toInt();
}

void SmartSelection::load()
{
    BankContext& b = m_ctx.bank;
    SessionTitle = b.BankTitle;
    m_bankTitle = b.BankTitle;
    m_ctx.session.FirstRightCount = 0;
    m_ctx.session.FirstAttemptCount = 0;
    b.ChapterFilter.clear();
    b.HistoryFilter.clear();

    // No session runs while the learner chooses; a cursor left from one must not outlive its connection.
    m_ctx.session.SessionPaper.reset();
    // Clearing m_counted makes the first CountByType query the store even if the filter strings
    // match values left from an earlier bank.
    m_counted = false;
    m_history = 0;
    OpenQuestionBankStore(m_ctx);
    // Reads only: a data folder of an earlier build gains the review table with its first judgement;
    // until then nothing is due and the book is empty.
    m_reviewTable = hasReviewTable(*m_ctx.QuestionBankStore);
    // The exam date is optional: a StoreError while reading it is stored in m_examDateProblem and
    // loading continues.
    m_examDate.reset();
    m_examDateProblem.clear();
    try {
        m_examDate = ReadExamDate(m_ctx);
    } catch (const StoreError& e) {
        m_examDateProblem = e.message();
    }
    BankTotal = count(BankStatements::countAll(b.BankTable));
    DoneCount = count(BankStatements::countDone(b.BankTable));
    MasteredCount = count(BankStatements::countMastered(b.BankTable));
    CountByType();
    // With no filter yet, the five counts together are every question of a known type.
    int known = 0;
    for (int n : TypeCounts)
        known += n;
    // For example, a BankTotal of 500 with type counts summing to 488 gives 12 unknown. std::max
    // keeps a negative difference at 0.
    UnknownTypeCount = std::max(0, BankTotal - known);
}

QString SmartSelection::unknownTypeNotice() const
{
    // Returns an empty string when every question has one of the five known types.
    if (UnknownTypeCount == 0)
        return {};
    return QStringLiteral("题库中有%1道题的题型不是本程序认识的单项选择、多项选择、判断、计算或综合分析，"
                          "这些题不会出现在练习和考试中。")
        .arg(UnknownTypeCount);
}

QStringList SmartSelection::chapterCaptions() const
{
    if (!m_ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    Recordset rs(*m_ctx.QuestionBankStore, BankStatements::chapterList(m_ctx.bank.ChapterKey), CursorKind::ForwardOnly);
    QStringList captions;
    // Captions keep the order of the chapterList query, one per row, taken from field 0.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        captions << rs.field(0).toString();
    return captions;
}

void SmartSelection::CountByType()
{
    const BankContext& b = m_ctx.bank;
    // Both filter strings are compared with those of the last complete count, so repeating the
    // same choice issues no queries.
    if (m_counted && b.ChapterFilter == m_countedChapterFilter && b.HistoryFilter == m_countedHistoryFilter)
        return;
    m_counted = false; // stays unset when a count fails half-way
    if (isReviewFilter(m_history)) {
        // Without a review table, review counts are all zero rather than an error.
        if (m_reviewTable && !m_ctx.QuestionBankStore)
            throw StoreError(QStringLiteral("题库没有打开。"));
        if (m_reviewTable)
            TypeCounts =
                countReviewByType(*m_ctx.QuestionBankStore, b.BankTable, b.ChapterFilter, reviewChoice(m_history));
        else
            TypeCounts = {};
    } else {
        // One count query runs per box, each using that box's type code and both current
        // fragments.
        for (int box = 0; box < TypeBoxes; ++box)
            TypeCounts[box] = count(
                BankStatements::countType(b.BankTable, QuestionTypes::code(box), b.ChapterFilter, b.HistoryFilter));
    }
    m_countedChapterFilter = b.ChapterFilter;
    m_countedHistoryFilter = b.HistoryFilter;
    m_counted = true;
}

int SmartSelection::tickedSum() const
{
    int sum = 0;
    // Only ticked boxes are summed; for example, ticked boxes with counts 40 and 15 give 55.
    for (int box = 0; box < TypeBoxes; ++box)
        if (m_ticked[box])
            sum += TypeCounts[box];
    return sum;
}

int SmartSelection::chooseChapter(int k, const QString& caption)
{
    BankContext& b = m_ctx.bank;
    ChosenChapter = k;
    // Returns the chapter's total, or BankTotal when k is 0 (all chapters).
    int n = BankTotal;
    if (k != 0) {
        // For example, k = 3 gives " and th= 3".
        b.ChapterFilter = QStringLiteral(" and th= ") + QString::number(k);
        ChapterTotal = count(BankStatements::countChapter(b.BankTable, k));
        n = ChapterTotal;
    } else {
        b.ChapterFilter.clear();
    }
    // The bank's title as the window found it: "练习模式" with nothing chosen has already replaced
    // BankTitle, and chapter captions must not pile up on it.
    SessionTitle = m_bankTitle + caption;
    b.ChapterLabel = caption;
    // Review counts depend only on the chapter filter, so they are refreshed here and not in
    // chooseHistory.
    countReviewFilters();
    CountByType();
    SelectedCount = tickedSum();
    return n;
}

void SmartSelection::chooseHistory(int index)
{
    // An out-of-range index is ignored, leaving the filter and counts as they were.
    if (index < 0 || index >= AllFilters)
        return;
    m_history = index;
    if (!isReviewFilter(index))
        m_ctx.bank.HistoryFilter = historyFilter(index);
    else if (m_reviewTable)
        m_ctx.bank.HistoryFilter = reviewHistoryFilter(m_ctx.bank.BankTable, reviewChoice(index));
    else
        m_ctx.bank.HistoryFilter = QStringLiteral(" and rowid<0 "); // no review states: nothing
    CountByType();
    SelectedCount = tickedSum();
}

void SmartSelection::setTicked(int box, bool ticked)
{
    // An unchanged tick returns early, so a box's count is never added twice.
    if (m_ticked[box] == ticked)
        return;
    m_ticked[box] = ticked;
    // For example, SelectedCount 55 minus an unticked box of 15 gives 40.
    SelectedCount += ticked ? TypeCounts[box] : -TypeCounts[box];
}

QString SmartSelection::typeCaption(int box) const
{
    return QuestionTypes::name(box) + bracketed(TypeCounts[box]);
}

QString SmartSelection::selectedCountLine(int count)
{
    return QStringLiteral("当前您挑选的试题数为：") + bracketed(count);
}

QString SmartSelection::selectedCountLine() const
{
    return selectedCountLine(SelectedCount);
}

QString SmartSelection::windowCaption() const
{
    return m_ctx.bank.BankTitle +
           QStringLiteral(" 共%1题 已做过%2题 已掌握%3题 ").arg(BankTotal).arg(DoneCount).arg(MasteredCount);
}

int SmartSelection::preparePractice()
{
    m_ctx.session.SessionMode = QStringLiteral("练习模式");
    // From here on BankTitle carries the chapter caption; this is why chooseChapter builds titles
    // from m_bankTitle instead.
    m_ctx.bank.BankTitle = SessionTitle;
    ExamComposition& m = m_ctx.settings.composition;
    for (int box = 0; box < TypeBoxes; ++box)
        QuestionTypes::count(m, box) = m_ticked[box] ? TypeCounts[box] : 0;
    m_ctx.score.SessionQuestionTotal = m.total();
    return m_ctx.score.SessionQuestionTotal;
}
