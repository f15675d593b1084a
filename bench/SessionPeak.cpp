// session_peak: one practice session as a learner walks it, in a process of its own, so that the
// peak resident memory (VmHWM) it reports is the program's from its start to the score row.
//
//   session_peak prepare DATA --leave none|same|other     leaves the flags an earlier session would
//   session_peak run DATA [--chapter K] [--answer N] [--redo]   the session through the real windows
//   session_peak raw DATA [--chapter K]                    the same writes and reads through the C API alone
//   session_peak raw-reference DATA [--chapter K]          the statements as the statement table writes them
//
// DATA is a data folder (test.dat, score.dat, drill.key) or a number N for the generated bank of N
// questions. Each phase prints one line: name, milliseconds since the phase began, VmRSS, VmHWM (MB).
#include "BankBuilder.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "app/Mainbd.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "selection/Selmnsj.h"
#include "selection/Seltkfg.h"
#include "selection/SmartSelection.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

const QString bankTable = QStringLiteral("cwkjzt13");

// VmRSS and VmHWM of this process in MB.
std::pair<double, double> residentMemory()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            const auto kb = [&] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; };
            if (line.startsWith("VmRSS:"))
                rss = kb();
            else if (line.startsWith("VmHWM:"))
                hwm = kb();
        }
    }
    return {rss, hwm};
}

QElapsedTimer phaseClock;

void phase(const char* name)
{
    const auto [rss, hwm] = residentMemory();
    std::printf("%-16s %9.1f ms  rss %6.1f MB  peak %6.1f MB\n", name, double(phaseClock.nsecsElapsed()) / 1e6, rss,
                hwm);
    std::fflush(stdout);
    phaseClock.restart();
}

struct Folder {
    QString dataDir;
    StoreKeys keys;
};

Folder folder(const QString& arg)
{
    bool number = false;
    const int n = arg.toInt(&number);
    if (number) {
        const SyntheticBank b = syntheticBank(n, defaultBankCache());
        return {b.dataDir, b.keys};
    }
    return {arg, loadStoreKeys(QDir(arg).filePath(keyFileName()))};
}

QString option(const QStringList& args, const QString& name, const QString& fallback = QString())
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// ---- prepare: the flags earlier sessions left ----

int prepare(const Folder& f, const QString& leave, int chapter)
{
    Connection db;
    db.open(QDir(f.dataDir).filePath(bankFileName()), f.keys.databaseKey);
    const QString none = QStringLiteral("update %1 set havesel=0 where havesel is not 0").arg(bankTable);
    if (leave == QLatin1String("none")) {
        db.execute(none);
    } else if (leave == QLatin1String("same")) {
        // The same choice (all types, no history filter) was left unfinished: its rows are flagged.
        const QString chosen = chapter > 0 ? QStringLiteral("th=%1").arg(chapter) : QStringLiteral("1");
        db.execute(QStringLiteral("update %1 set havesel=(%2) where havesel is not (%2)").arg(bankTable, chosen));
    } else if (leave == QLatin1String("other")) {
        db.execute(QStringLiteral("update %1 set havesel=(th=4) where havesel is not (th=4)").arg(bankTable));
    } else {
        std::fprintf(stderr, "--leave none|same|other\n");
        return 2;
    }
    db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return 0;
}

// ---- run: the session through the real windows ----

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

PracticeBoard* boardOf(AppHub& hub)
{
    for (const QString& name : {QStringLiteral("Formlxdt"), QStringLiteral("Formlxty")})
        if (auto* b = qobject_cast<PracticeBoard*>(hub.find(name)))
            return b;
    return nullptr;
}

// Answers the shown question with option A (wrong or right, whatever the key) and moves on.
void answerAndMove(PracticeBoard& b)
{
    if (b.Option1[0]->isVisible()) {
        b.Label3_Click(0);
    } else {
        b.Check1[0]->setChecked(true);
        b.Command3_Click();
    }
    b.Command2_Click();
    QCoreApplication::processEvents();
}

int run(const Folder& f, int chapter, int answers, bool redo)
{
    phaseClock.start();
    QTemporaryDir pictures;
    AppContext ctx;
    ctx.dataDir = f.dataDir;
    ctx.pictureDir = pictures.path();
    ctx.keys = f.keys;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    registerAllWindows(hub);
    // As the program starts: the bank is checked before the first window.
    OpenQuestionBankStore(ctx);
    CloseQuestionBankStore(ctx);
    auto* main = qobject_cast<Mainbd*>(hub.show(QStringLiteral("Mainbd")));
    settle();
    if (!main)
        return 1;
    phase("main board");

    main->Command1_Click(); // "下一步"
    settle();
    auto* catalogue = qobject_cast<Seltkfg*>(hub.find(QStringLiteral("Seltkfg")));
    if (!catalogue)
        return 1;
    catalogue->Label4_Click();
    settle();
    auto* sel = qobject_cast<Selmnsj*>(hub.find(QStringLiteral("Selmnsj")));
    if (!sel)
        return 1;
    if (chapter > 0)
        sel->Label5_Click(chapter);
    settle();
    phase("selection");

    sel->Command2_Click(); // "练习模式"
    QCoreApplication::processEvents();
    PracticeBoard* b = boardOf(hub);
    if (!b || !desk.messages.isEmpty()) {
        std::fprintf(stderr, "no board: %s\n", qPrintable(desk.messageTexts().join(u'\n')));
        return 1;
    }
    std::printf("questions %d\n", ctx.session.QuestionCount);
    phase("first question");
    settle();
    phase("board settled");

    for (int i = 0; i < answers && !b->sessionEnding(); ++i)
        answerAndMove(*b);
    phase("answered");

    if (redo) {
        // Straight to the last question, past it, and "是否错题重做？" answered Yes.
        ctx.session.SessionPaper->moveLast();
        b->ShowPracticeQuestion();
        desk.answers << MsgAnswer::Yes;
        b->Command2_Click();
        QCoreApplication::processEvents();
        std::printf("redo questions %d\n", ctx.session.SessionPaper ? ctx.session.SessionPaper->recordCount() : 0);
        phase("redo pass");
        for (int i = 0; i < answers && !b->sessionEnding(); ++i)
            answerAndMove(*b);
        phase("redo answered");
    }

    desk.answers << MsgAnswer::Yes; // "还没有全部做完或做对，确认交卷？"
    b->Command4_Click();
    settle();
    if (!hub.find(QStringLiteral("Mainbd")))
        return 1;
    phase("score row");
    return 0;
}

// ---- raw: the same writes and reads through the C API ----

// The session's flags, its order with the answer keys, and its first question whole. `reference`
// runs the statement table's own texts (clear every flag, flag each type, in one transaction) instead
// of the program's one statement.
int raw(const Folder& f, int chapter, bool reference)
{
    phaseClock.start();
    // As the store opens the bank: the page size it finds, write-ahead log, full sync.
    RawEngine r(QDir(f.dataDir).filePath(bankFileName()), f.keys.databaseKey, {.pageSize = 0, .durable = true});
    phase("open");
    const QString c = chapter > 0 ? QStringLiteral(" and th= %1").arg(chapter) : QString();
    r.exec("BEGIN IMMEDIATE");
    if (reference) {
        r.exec(toSqliteDialect(BankStatements::clearFlags(bankTable)).toUtf8());
        for (int type : {1, 2, 3, 5, 6})
            r.exec(toSqliteDialect(BankStatements::flagType(bankTable, type, c, QString())).toUtf8());
    } else {
        r.exec(toSqliteDialect(BankStatements::setSessionFlags(bankTable, {1, 2, 3, 5, 6}, c, QString())).toUtf8());
    }
    r.exec("COMMIT");
    phase("flags");
    sqlite3_stmt* st = nullptr;
    const QByteArray t = bankTable.toUtf8();
    const QByteArray order = "select rowid, da from " + t + " where havesel=1  order by tx,id ";
    sqlite3_prepare_v2(r.db(), order.constData(), -1, &st, nullptr);
    std::vector<qint64> rowids;
    QVector<QString> keys;
    while (sqlite3_step(st) == SQLITE_ROW) {
        rowids.push_back(sqlite3_column_int64(st, 0));
        keys.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    }
    sqlite3_finalize(st);
    std::printf("questions %d\n", int(rowids.size()));
    phase("order and keys");
    const bool split = sqlite3_exec(r.db(), ("select qid from " + t + "_body limit 1").constData(), nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
    const QByteArray first = split ? "select * from " + t + " left join " + t + "_body on " + t + "_body.qid=" + t +
                                         ".rowid where " + t + ".rowid=?"
                                   : "select * from " + t + " where rowid=?";
    sqlite3_prepare_v2(r.db(), first.constData(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, rowids.empty() ? 0 : rowids.front());
    int bytes = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            bytes += sqlite3_column_bytes(st, i);
    sqlite3_finalize(st);
    phase("first question");
    return bytes > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.multimedia*=false;qt.qpa.*=false");
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: session_peak prepare|run|raw DATA [options]\n");
        return 2;
    }
    const int chapter = option(args, QStringLiteral("--chapter"), QStringLiteral("0")).toInt();
    try {
        if (args[0] == QLatin1String("raw") || args[0] == QLatin1String("raw-reference")) {
            // No window system: the engine alone (the bank must exist already).
            QCoreApplication app(argc, argv);
            return raw(folder(args[1]), chapter, args[0] == QLatin1String("raw-reference"));
        }
        QApplication app(argc, argv);
        installFontSubstitutes();
        QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5));
        const Folder f = folder(args[1]);
        if (args[0] == QLatin1String("prepare"))
            return prepare(f, option(args, QStringLiteral("--leave")), chapter);
        if (args[0] == QLatin1String("run"))
            return run(f, chapter, option(args, QStringLiteral("--answer"), QStringLiteral("20")).toInt(),
                       args.contains(QStringLiteral("--redo")));
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
