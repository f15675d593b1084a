#include "exam/ExamJournal.h"
#include "board/AnswerText.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QtEndian>
#include <utility>

namespace {

constexpr int recordVersion = 1;

// The header's columns in the order of the statements below.
const char* const headerColumns =
    "version, phase, banktable, chapterkey, bankname, banktitle, chapterlabel, chapterfilter, historyfilter, "
    "chapter, questioncount, position, totalseconds, delayseconds, remainingseconds, handinallowed, boardopen, "
    "limitminutes, firstscore, elapsedtext, answeredcount, statisticspending, correctedscore, endedat";

void hashValue(QCryptographicHash& h, const QVariant& v)
{
    QByteArray bytes;
    char tag = 'n';
    if (v.isValid() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            tag = 'i';
            bytes = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tag = 'r';
            bytes = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            tag = 'b';
            bytes = v.toByteArray();
            break;
        default:
            tag = 't';
            bytes = v.toString().toUtf8();
        }
    }
    // Tag and length first, so that no two different rows give the same stream.
    char head[9];
    head[0] = tag;
    qToBigEndian<quint64>(quint64(bytes.size()), head + 1);
    h.addData(QByteArrayView(head, sizeof head));
    h.addData(bytes);
}

StoreError damaged(const QString& what)
{
    return StoreError(QStringLiteral("考试记录已损坏：%1").arg(what));
}

qint64 wholeNumber(const QVariant& v, const QString& what)
{
    if (v.typeId() != QMetaType::LongLong)
        throw damaged(what);
    return v.toLongLong();
}

double number(const QVariant& v, const QString& what)
{
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Double)
        throw damaged(what);
    return v.toDouble();
}

QString text(const QVariant& v, const QString& what)
{
    if (v.isNull())
        return QString();
    if (v.typeId() != QMetaType::QString)
        throw damaged(what);
    return v.toString();
}

void requireOneRow(Connection& db, const char* what)
{
    if (db.changes() != 1)
        throw StoreError(QStringLiteral("考试记录不完整（%1）。").arg(QLatin1String(what)));
}

// The marking of the first hand-in and the answers as they stand, in the open transaction.
void writeMarking(Connection& db, AppContext& ctx, bool pending)
{
    const SessionState& s = ctx.session;
    db.executeRaw(QStringLiteral("update examresume set phase=?, firstscore=?, elapsedtext=?, answeredcount=?, "
                                 "statisticspending=?"),
                  {int(ExamResumeRecord::HandedIn), double(ctx.score.FirstScore), ctx.score.ElapsedText,
                   ctx.score.AnsweredCount, pending ? 1 : 0});
    requireOneRow(db, "header");
    auto st = db.prepare(QStringLiteral("update examresumeanswer set answer=?, marked=? where position=?"));
    for (int i = 1; i <= s.QuestionCount; ++i) {
        st->reset();
        st->bindAll({s.GivenAnswers.value(i), pending ? QVariant(s.MarkedAnswers.value(i)) : QVariant(), i});
        while (st->step()) {
        }
        requireOneRow(db, "answer");
    }
}

template <typename Write> void inTransaction(Connection& db, Write&& write)
{
    Transaction t(db);
    write();
    t.commit();
}

} // namespace

QVector<PaperQuestionPrint> PaperPrint(Recordset& paper)
{
    static const QSet<QString> learnersOwn{QStringLiteral("selnum"), QStringLiteral("rightnum"),
                                           QStringLiteral("havesel"), QStringLiteral("bz")};
    const int n = paper.recordCount();
    const int at = paper.absolutePosition();
    QVector<PaperQuestionPrint> print(n + 1);
    for (int i = 1; i <= n; ++i) {
        paper.setAbsolutePosition(i);
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int f = 0; f < paper.fieldCount(); ++f) {
            const QString name = paper.fieldName(f).toLower();
            if (learnersOwn.contains(name))
                continue;
            h.addData(name.toUtf8());
            hashValue(h, paper.field(f));
        }
        print[i] = {paper.field(QStringLiteral("id")).toLongLong(), h.result()};
    }
    if (at >= 1 && at <= n)
        paper.setAbsolutePosition(at);
    else if (n > 0)
        paper.moveFirst();
    return print;
}

int ExamResumeRecord::secondsLeft() const
{
    return boardOpen ? remainingSeconds : limitMinutes * 60;
}

std::optional<ExamResumeRecord> ReadExamResumeRecord(Connection& db)
{
    const ExamResumeTables tables = examResumeTables(db);
    // A table of that name with other columns is no record of this program's (and not the program's
    // to clear): there is no exam to take up.
    if (!tables.present || !tables.foreign.isEmpty())
        return std::nullopt;
    if (!tables.complete)
        throw damaged(QStringLiteral("缺少一部分"));

    ExamResumeRecord r;
    int headers = 0;
    try {
        auto st = db.prepare(QStringLiteral("select %1 from examresume").arg(QLatin1String(headerColumns)));
        while (st->step()) {
            if (++headers > 1)
                break;
            int c = 0;
            const auto next = [&] { return st->column(c++); };
            if (wholeNumber(next(), QStringLiteral("版本")) != recordVersion)
                throw damaged(QStringLiteral("格式无法识别"));
            r.phase = int(wholeNumber(next(), QStringLiteral("阶段")));
            r.bank.BankTable = text(next(), QStringLiteral("题库"));
            r.bank.ChapterKey = text(next(), QStringLiteral("章节表"));
            r.bank.BankName = text(next(), QStringLiteral("科目"));
            r.bank.BankTitle = text(next(), QStringLiteral("标题"));
            r.bank.ChapterLabel = text(next(), QStringLiteral("试卷名称"));
            r.bank.ChapterFilter = text(next(), QStringLiteral("章节条件"));
            r.bank.HistoryFilter = text(next(), QStringLiteral("做题条件"));
            r.chapter = int(wholeNumber(next(), QStringLiteral("试卷")));
            r.questionCount = int(wholeNumber(next(), QStringLiteral("题量")));
            r.position = int(wholeNumber(next(), QStringLiteral("当前题")));
            r.totalSeconds = int(wholeNumber(next(), QStringLiteral("考试时间")));
            r.delaySeconds = int(wholeNumber(next(), QStringLiteral("交卷限制")));
            r.remainingSeconds = int(wholeNumber(next(), QStringLiteral("剩余时间")));
            r.handInAllowed = wholeNumber(next(), QStringLiteral("交卷限制")) != 0;
            r.boardOpen = wholeNumber(next(), QStringLiteral("考试窗口")) != 0;
            r.limitMinutes = int(wholeNumber(next(), QStringLiteral("剩余时间")));
            r.firstScore = float(number(next(), QStringLiteral("成绩")));
            r.elapsedText = text(next(), QStringLiteral("用时"));
            r.answeredCount = int(wholeNumber(next(), QStringLiteral("已答")));
            r.statisticsPending = wholeNumber(next(), QStringLiteral("做题记录")) != 0;
            r.correctedScore = float(number(next(), QStringLiteral("订正")));
            r.endedAt = text(next(), QStringLiteral("交卷时间"));
        }
    } catch (const StoreError& e) {
        if (e.message().startsWith(QStringLiteral("考试记录已损坏")))
            throw;
        throw damaged(e.message());
    }
    if (headers > 1)
        throw damaged(QStringLiteral("有多份记录"));

    QVector<int> positions;
    try {
        auto st = db.prepare(QStringLiteral("select position, id, digest, answer, marked from examresumeanswer "
                                            "order by position"));
        while (st->step()) {
            const int position = int(wholeNumber(st->column(0), QStringLiteral("题号")));
            positions << position;
            PaperQuestionPrint p{wholeNumber(st->column(1), QStringLiteral("试题号")), st->column(2).toByteArray()};
            if (st->column(2).typeId() != QMetaType::QByteArray || p.digest.size() != 32)
                throw damaged(QStringLiteral("第%1题的校验值").arg(position));
            const QString answer = text(st->column(3), QStringLiteral("第%1题的答案").arg(position));
            const QString marked = text(st->column(4), QStringLiteral("第%1题的答案").arg(position));
            if (!isAnswerText(answer) || !isAnswerText(marked))
                throw damaged(QStringLiteral("第%1题的答案").arg(position));
            r.print << p;
            r.answers << answer;
            r.markedAnswers << marked;
        }
    } catch (const StoreError& e) {
        if (e.message().startsWith(QStringLiteral("考试记录已损坏")))
            throw;
        throw damaged(e.message());
    }
    if (headers == 0) {
        if (positions.isEmpty())
            return std::nullopt; // made, never filled
        throw damaged(QStringLiteral("缺少考试信息"));
    }

    // Everything must hold together before any of it is used.
    if (r.phase < ExamResumeRecord::Answering || r.phase > ExamResumeRecord::Ending)
        throw damaged(QStringLiteral("阶段无法识别"));
    if (!isPlainSqlName(r.bank.BankTable) || !isPlainSqlName(r.bank.ChapterKey))
        throw damaged(QStringLiteral("题库名称"));
    if (r.chapter < 1)
        throw damaged(QStringLiteral("试卷"));
    if (r.questionCount < 1 || positions.size() != r.questionCount)
        throw damaged(QStringLiteral("题量与答案不符"));
    for (int i = 0; i < positions.size(); ++i)
        if (positions[i] != i + 1)
            throw damaged(QStringLiteral("题号不连续"));
    if (r.position < 1 || r.position > r.questionCount)
        throw damaged(QStringLiteral("当前题"));
    if (r.totalSeconds < 1 || r.delaySeconds < 0 || r.remainingSeconds < 1 || r.remainingSeconds > r.totalSeconds ||
        r.limitMinutes < 0)
        throw damaged(QStringLiteral("剩余时间"));
    if (r.answeredCount < 0 || r.answeredCount > r.questionCount)
        throw damaged(QStringLiteral("已答题数"));
    if (r.phase == ExamResumeRecord::Ending &&
        !QDateTime::fromString(r.endedAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        throw damaged(QStringLiteral("交卷时间"));
    r.print.prepend({});
    r.answers.prepend(QString());
    r.markedAnswers.prepend(QString());
    return r;
}

void DiscardExamResumeRecord(Connection& db)
{
    inTransaction(db, [&] { dropExamResumeTables(db); });
}

// ---- The board's hooks ----

ExamJournal::ExamJournal(AppContext& ctx) : m_ctx(ctx) {}

bool ExamJournal::journalled() const
{
    const SessionState& s = m_ctx.session;
    return s.ExamChapter > 0 && s.SessionPaper && m_ctx.QuestionBankStore && m_ctx.QuestionBankStore->isOpen();
}

template <typename Write> void ExamJournal::attempt(Write&& write)
{
    if (!journalled())
        return;
    Connection& db = *m_ctx.QuestionBankStore;
    // The board never waits on the file: while another program holds it, the write fails at once, the
    // learner's state stays in memory (m_choices, the clock) and a later hook writes it whole.
    const int wait = db.busyTimeout();
    db.setBusyTimeout(WriteWaitMilliseconds);
    try {
        inTransaction(db, [&] { write(db); });
        db.setBusyTimeout(wait);
        m_warning.clear();
    } catch (const StoreError& e) {
        db.setBusyTimeout(wait);
        m_ctx.session.ExamJournalOpen = false;
        failed(e.message());
    }
}

void ExamJournal::failed(const QString& reason)
{
    if (m_warned)
        return;
    m_warned = true;
    m_warning = QStringLiteral("本次考试的作答没能随时保存到题库，程序意外退出时将无法接着考：%1\n"
                               "考试可以照常进行，程序会继续尝试保存。")
                    .arg(reason);
}

QString ExamJournal::takeWarning()
{
    return std::exchange(m_warning, QString());
}

void ExamJournal::writeWhole(Connection& db, int shownPosition)
{
    SessionState& s = m_ctx.session;
    const QVector<PaperQuestionPrint> print = PaperPrint(*s.SessionPaper);
    const int n = s.QuestionCount;
    if (print.size() != n + 1)
        throw StoreError(QStringLiteral("试卷的题量与题库不符。"));
    const ExamClock clock =
        m_clock.value_or(ExamClock(m_ctx.settings.ExamTimeLimit, m_ctx.settings.SubmitDelayMinutes));
    int position = shownPosition > 0 ? shownPosition : s.CurrentPosition;
    if (position < 1 || position > n)
        position = 1;
    const BankContext& b = m_ctx.bank;

    createExamResumeTables(db);
    db.executeRaw(QStringLiteral("delete from examresumeanswer"));
    db.executeRaw(QStringLiteral("delete from examresume"));
    db.executeRaw(QStringLiteral("insert into examresume(%1) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                      .arg(QLatin1String(headerColumns)),
                  {recordVersion,
                   int(s.ExamMarked ? ExamResumeRecord::HandedIn : ExamResumeRecord::Answering),
                   b.BankTable,
                   b.ChapterKey,
                   b.BankName,
                   b.BankTitle,
                   b.ChapterLabel,
                   b.ChapterFilter,
                   b.HistoryFilter,
                   s.ExamChapter,
                   n,
                   position,
                   clock.totalSeconds(),
                   clock.submitDelaySeconds(),
                   clock.remainingSeconds(),
                   clock.handInAllowed() ? 1 : 0,
                   m_boardOpen ? 1 : 0,
                   m_boardOpen ? int(m_ctx.settings.ExamTimeLimit) : m_limitMinutes,
                   double(m_ctx.score.FirstScore),
                   m_ctx.score.ElapsedText,
                   m_ctx.score.AnsweredCount,
                   s.StatisticsPending ? 1 : 0,
                   double(m_ctx.score.CorrectedScore),
                   QVariant()});
    auto st = db.prepare(
        QStringLiteral("insert into examresumeanswer(position, id, digest, answer, marked) values(?,?,?,?,?)"));
    QHash<int, QString> written;
    for (int i = 1; i <= n; ++i) {
        // The board's latest choice, also on the question it shows, which is in GivenAnswers only once
        // the learner leaves it.
        const QString answer = m_choices.value(i, s.GivenAnswers.value(i));
        st->reset();
        st->bindAll({i, print[i].id, print[i].digest, answer,
                     s.StatisticsPending ? QVariant(s.MarkedAnswers.value(i)) : QVariant()});
        while (st->step()) {
        }
        written.insert(i, answer);
    }
    s.ExamJournalOpen = true;
    m_writtenAnswers = written;
    m_writtenPosition = position;
    m_writtenRemaining = clock.remainingSeconds();
}

void ExamJournal::writeClock(Connection& db, int position)
{
    const ExamClock clock =
        m_clock.value_or(ExamClock(m_ctx.settings.ExamTimeLimit, m_ctx.settings.SubmitDelayMinutes));
    if (position > 0) {
        db.executeRaw(QStringLiteral("update examresume set position=?"), {position});
        requireOneRow(db, "position");
        m_writtenPosition = position;
    }
    db.executeRaw(QStringLiteral("update examresume set totalseconds=?, delayseconds=?, remainingseconds=?, "
                                 "handinallowed=?, boardopen=?, limitminutes=?"),
                  {clock.totalSeconds(), clock.submitDelaySeconds(), clock.remainingSeconds(),
                   clock.handInAllowed() ? 1 : 0, m_boardOpen ? 1 : 0,
                   m_boardOpen ? int(m_ctx.settings.ExamTimeLimit) : m_limitMinutes});
    requireOneRow(db, "clock");
    m_writtenRemaining = clock.remainingSeconds();
}

void ExamJournal::boardLoaded(const ExamClock& clock)
{
    m_clock = clock;
    m_boardOpen = true;
    attempt([&](Connection& db) {
        if (m_ctx.session.ExamJournalOpen)
            writeClock(db, 0);
        else
            writeWhole(db, 0);
    });
}

void ExamJournal::answerChosen(int position, const QString& answer, const ExamClock& clock)
{
    m_clock = clock;
    m_choices.insert(position, answer);
    if (m_ctx.session.ExamJournalOpen && m_writtenAnswers.contains(position) &&
        m_writtenAnswers.value(position) == answer)
        return;
    attempt([&](Connection& db) {
        if (!m_ctx.session.ExamJournalOpen) {
            writeWhole(db, position);
            return;
        }
        db.executeRaw(QStringLiteral("update examresumeanswer set answer=? where position=?"), {answer, position});
        requireOneRow(db, "answer");
        writeClock(db, position);
        m_writtenAnswers.insert(position, answer);
    });
}

void ExamJournal::questionShown(int position, const ExamClock& clock)
{
    m_clock = clock;
    if (m_ctx.session.ExamJournalOpen && position == m_writtenPosition)
        return;
    attempt([&](Connection& db) {
        if (m_ctx.session.ExamJournalOpen)
            writeClock(db, position);
        else
            writeWhole(db, position);
    });
}

void ExamJournal::clockTicked(const ExamClock& clock)
{
    m_clock = clock;
    if (m_writtenRemaining >= 0 && m_writtenRemaining - clock.remainingSeconds() < ClockWriteSeconds)
        return;
    // A record that could not be written is tried again at this pace too.
    m_writtenRemaining = clock.remainingSeconds();
    attempt([&](Connection& db) {
        if (m_ctx.session.ExamJournalOpen)
            writeClock(db, 0);
        else
            writeWhole(db, 0);
    });
}

void ExamJournal::boardClosed(int limitMinutes)
{
    m_boardOpen = false;
    m_limitMinutes = limitMinutes;
    attempt([&](Connection& db) {
        if (m_ctx.session.ExamJournalOpen)
            writeClock(db, 0);
        else
            writeWhole(db, 0);
    });
}

// ---- Marking and the end ----

void ExamJournal::countersWritten(AppContext& ctx)
{
    SessionState& s = ctx.session;
    if (!ctx.QuestionBankStore || s.ExamChapter == 0)
        return;
    Connection& db = *ctx.QuestionBankStore;
    if (s.ExamJournalOpen) {
        try {
            writeMarking(db, ctx, false);
            return;
        } catch (const StoreError&) {
            // Below: the record goes with the counters.
        }
    }
    // A record that is not this one's current state must not outlive the counters: a record of a paper
    // not yet handed in would mark it again.
    dropExamResumeTables(db);
    s.ExamJournalOpen = false;
}

void ExamJournal::markingPending(AppContext& ctx)
{
    SessionState& s = ctx.session;
    if (!ctx.QuestionBankStore || !s.ExamJournalOpen)
        return;
    Connection& db = *ctx.QuestionBankStore;
    try {
        inTransaction(db, [&] { writeMarking(db, ctx, true); });
    } catch (const StoreError&) {
        // The board writes the whole record again at its next hook, with the marking.
        s.ExamJournalOpen = false;
    }
}

bool ExamJournal::ending(AppContext& ctx, const KeptScoreRow& row)
{
    SessionState& s = ctx.session;
    if (!ctx.QuestionBankStore || s.ExamChapter == 0)
        return false;
    Connection& db = *ctx.QuestionBankStore;
    try {
        // The row waits among the kept score rows until score.dat has it; the exam is over, so its
        // record goes in the same transaction: a crash after this stores the row at the next start and
        // offers nothing to take up.
        inTransaction(db, [&] {
            keepScoreRow(db, row);
            dropExamResumeTables(db);
        });
        s.ExamJournalOpen = false;
        return true;
    } catch (const StoreError&) {
        // Below.
    }
    discard(ctx);
    return false;
}

void ExamJournal::rowStored(AppContext& ctx, const KeptScoreRow& row)
{
    if (!ctx.QuestionBankStore)
        return;
    Connection& db = *ctx.QuestionBankStore;
    try {
        inTransaction(db, [&] { forgetKeptScoreRow(db, row); });
    } catch (const StoreError&) {
        // score.dat has the row: the next start finds it there and forgets it then.
    }
}

bool ExamJournal::discard(AppContext& ctx)
{
    if (!ctx.QuestionBankStore)
        return false;
    try {
        DiscardExamResumeRecord(*ctx.QuestionBankStore);
        ctx.session.ExamJournalOpen = false;
        return true;
    } catch (const StoreError&) {
        return false;
    }
}
