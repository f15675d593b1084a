#pragma once
#include "board/SessionAssembly.h"
#include "practice/PracticeBoard.h"
#include "store/SettingsRecord.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QPointer>
#include <QVector>

// The two practice boards over a bank built from `questions` (all of chapter "第一章"), with the
// settings record loaded, board colours all different from each other and a composition of exactly
// the bank's questions; the main board is a stand-in. A test registers whatever else it opens
// (the editors, the exam board) itself.
struct PracticeRig : WindowRig {
    QPointer<PracticeBoard> board;

    inline static const QString bankTitle = QStringLiteral("税务师财会练习");

    explicit PracticeRig(const QVector<SourceQuestion>& questions)
        : WindowRig(TestData::bank({QStringLiteral("第一章")}, questions))
    {
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxty"), PracticeBoard::Layout::Plain);
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxdt"), PracticeBoard::Layout::Browser);
        standIn(QStringLiteral("Mainbd"));
        AppContext& c = ctx();
        LoadSettingsRecord(c);
        c.settings.colours = TestData::distinctColours();
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        c.bank.ChapterKey = QStringLiteral("cwkjztsj");
        c.bank.BankName = QStringLiteral("财务与会计");
        c.bank.BankTitle = bankTitle;
        c.bank.ChapterLabel = QStringLiteral("全部试题");
        ExamComposition& m = c.settings.composition;
        m = {};
        for (const SourceQuestion& x : questions) {
            int* counts[] = {nullptr, &m.MNdaixt, &m.MNduoxt, &m.MNpaixt, nullptr, &m.MNbudxt, &m.MNalixt};
            if (x.tx >= 1 && x.tx <= 6 && counts[x.tx])
                ++*counts[x.tx];
        }
    }

    // What "练习模式" does: the session assembled, its board shown on the first question.
    PracticeBoard* start()
    {
        AppContext& c = ctx();
        c.session.SessionMode = QStringLiteral("练习模式");
        c.session.FirstAttemptCount = 0;
        c.score.SessionQuestionTotal = c.settings.composition.total();
        c.score.AnsweredCount = 0;
        OpenQuestionBankStore(c);
        const QString name = AssemblePracticeSession(c);
        board = qobject_cast<PracticeBoard*>(hub->show(name));
        if (board)
            board->ShowPracticeQuestion();
        return board;
    }
};
