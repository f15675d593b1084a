#include "exam/ExamResume.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "board/ClockText.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamMarking.h"
#include "exam/ExamSession.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <utility>

ExamResume::ExamResume(AppContext& ctx) : m_ctx(ctx) {}

ExamResume::~ExamResume() = default;

bool ExamResume::openBank()
{
    if (m_db && m_db->isOpen())
        return true;
    m_db = std::make_unique<Connection>();
    try {
        openDataFile(*m_db, m_ctx.bankFile(), m_ctx.keys);
        return true;
    } catch (const StoreError&) {
        m_db.reset();
        return false;
    }
}

ExamResume::Found ExamResume::find()
{
    m_record.reset();
    m_message.clear();
    // A bank that cannot be opened is told where it is used (the catalogue); nothing is lost here.
    if (!openBank())
        return Found::None;
    try {
        m_record = ReadExamResumeRecord(*m_db);
    } catch (const StoreError& e) {
        // Damaged resume data must never stand in the way: said once, removed, and the program goes on.
        m_message = QStringLiteral("上次未完成的全真模式考试记录已损坏，无法接着考，已将其清除。\n%1").arg(e.message());
        try {
            DiscardExamResumeRecord(*m_db);
        } catch (const StoreError& removal) {
            m_message = QStringLiteral("上次未完成的全真模式考试记录已损坏，无法接着考：%1\n记录也无法清除：%2")
                            .arg(e.message(), removal.message());
        }
        return Found::Damaged;
    }
    if (!m_record)
        return Found::None;
    if (m_record->phase == ExamResumeRecord::Ending) {
        storeEndedRow();
        return Found::RowStored;
    }
    try {
        const QString change = paperChange();
        if (!change.isEmpty()) {
            m_message = QStringLiteral("上次的全真模式考试（剩余时间 %1）无法接着考：%2。\n"
                                       "试卷已与考试时不同，这次考试只能放弃，不计入成绩记录。")
                            .arg(timeLeftText(), change);
            return Found::Changed;
        }
    } catch (const StoreError& e) {
        m_message =
            QStringLiteral("上次未交卷的全真模式考试暂时无法接着考：%1\n下次启动程序时会再询问。").arg(e.message());
        return Found::Unavailable;
    }
    return Found::Offered;
}

QString ExamResume::timeLeftText() const
{
    return m_record ? hoursMinutesSeconds(m_record->secondsLeft()) : QString();
}

QString ExamResume::question() const
{
    if (m_record && m_record->phase == ExamResumeRecord::HandedIn)
        return QStringLiteral("上次的全真模式考试已交卷，尚未结束考试（剩余时间 %1），是否继续？").arg(timeLeftText());
    return QStringLiteral("上次的全真模式考试尚未交卷（剩余时间 %1），是否继续？").arg(timeLeftText());
}

QString ExamResume::discardQuestion()
{
    return QStringLiteral("确定放弃上次的全真模式考试吗？\n放弃后这次考试的作答不再保留，也不计入成绩记录。");
}

// What differs between the paper the learner sat and the chapter as the bank holds it now; empty when
// nothing does. Throws StoreError when the bank cannot be read.
QString ExamResume::paperChange()
{
    const ExamResumeRecord& r = *m_record;
    Connection& db = *m_db;
    const QString gone = QStringLiteral("这套试卷（%1）已不在题库中").arg(r.bank.ChapterLabel);
    const auto tableThere = [&](const QString& name) { return !storedTableName(db, name).isEmpty(); };
    if (!tableThere(QStringLiteral("zhang")) || !tableThere(r.bank.BankTable))
        return gone;
    QStringList captions;
    {
        Recordset chapters(db, BankStatements::chapterList(r.bank.ChapterKey), CursorKind::ForwardOnly);
        for (chapters.moveFirst(); !chapters.eof(); chapters.moveNext())
            captions << chapters.field(0).toString();
    }
    if (r.chapter > captions.size() || captions[r.chapter - 1] != r.bank.ChapterLabel)
        return gone;
    Recordset paper(db, BankStatements::openPaper(r.bank.BankTable, r.chapter), CursorKind::Keyset);
    const QVector<PaperQuestionPrint> now = PaperPrint(paper);
    if (now.size() - 1 != r.questionCount)
        return QStringLiteral("试卷的题目有增删（原有%1题，现有%2题）").arg(r.questionCount).arg(now.size() - 1);
    for (int i = 1; i <= r.questionCount; ++i)
        if (now[i].id != r.print[i].id)
            return QStringLiteral("试卷的题目有增删（第%1题已不是原来的题目）").arg(i);
    for (int i = 1; i <= r.questionCount; ++i)
        if (now[i].digest != r.print[i].digest)
            return QStringLiteral("第%1题已被修改").arg(i);
    return QString();
}

// An exam ended with "结束考试" by an earlier build, whose row was not stored before the program
// stopped or could not be stored then: it is stored now, as a kept row is, unless it is there already.
void ExamResume::storeEndedRow()
{
    const ExamResumeRecord& r = *m_record;
    KeptScoreRow row;
    row.mode = QStringLiteral("全真模式");
    row.endedAt = r.endedAt;
    row.bankName = r.bank.BankName;
    row.chapterLabel = r.bank.ChapterLabel;
    row.firstScore = r.firstScore;
    row.correctedScore = r.correctedScore;
    row.questionTotal = r.questionCount;
    row.answeredCount = r.answeredCount;
    row.elapsedText = r.elapsedText;
    QString error;
    bool wasThere = false;
    if (!storeScoreRow(m_ctx, row, &error, &wasThere)) {
        m_message = QStringLiteral("上次全真模式考试的成绩仍然没能保存：%1\n下次启动程序时会再保存一次。").arg(error);
        return;
    }
    if (!wasThere)
        m_message = QStringLiteral("上次全真模式考试（%1）结束时成绩没能保存，现已补存到成绩记录：成绩 %2，订正 %3。")
                        .arg(r.bank.ChapterLabel, plainDecimal(r.firstScore), plainDecimal(r.correctedScore));
    try {
        DiscardExamResumeRecord(*m_db);
    } catch (const StoreError&) {
        // The row is there: at the next start it is found and the record goes then.
    }
}

ExamResume::Where ExamResume::restore()
{
    if (!m_record)
        throw StoreError(QStringLiteral("没有可以接着考的考试。"));
    const ExamResumeRecord& r = *m_record;
    AppContext& ctx = m_ctx;
    SessionState& s = ctx.session;
    s.SessionPaper.reset();
    ctx.bank = r.bank;
    ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
    // The connection that found the record becomes the bank's for the exam.
    if (m_db && m_db->isOpen())
        ctx.QuestionBankStore = std::move(m_db);
    else
        OpenQuestionBankStore(ctx);
    try {
        if (AssembleExamPaper(ctx, r.chapter, r.bank.BankTitle) != ExamPaperResult::Ready ||
            PaperPrint(*s.SessionPaper) != r.print)
            throw StoreError(QStringLiteral("试卷已与考试时不同。"));
        s.GivenAnswers = r.answers;
        if (r.phase == ExamResumeRecord::HandedIn) {
            s.ExamMarked = true;
            ctx.score.FirstScore = r.firstScore;
            ctx.score.ElapsedText = r.elapsedText;
            ctx.score.AnsweredCount = r.answeredCount;
            s.StatisticsPending = r.statisticsPending;
            if (r.statisticsPending)
                s.MarkedAnswers = r.markedAnswers;
        }
        if (r.boardOpen)
            s.ExamClockToResume = SessionState::ResumedClock{r.totalSeconds, r.delaySeconds, r.remainingSeconds,
                                                             r.handInAllowed, r.phase == ExamResumeRecord::HandedIn};
        else
            ctx.settings.ExamTimeLimit = qint16(r.limitMinutes);
        s.ExamJournalOpen = true;
        s.SessionPaper->setAbsolutePosition(r.position);
    } catch (const StoreError&) {
        ExamSession(ctx).end();
        throw;
    }
    if (r.phase == ExamResumeRecord::Answering)
        return Where::Board;
    return r.boardOpen ? Where::SheetOverBoard : Where::Sheet;
}

bool ExamResume::discard(QString* error)
{
    try {
        if (!openBank())
            throw StoreError(QStringLiteral("题库无法打开：%1").arg(m_ctx.bankFile()));
        DiscardExamResumeRecord(*m_db);
        m_record.reset();
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}
