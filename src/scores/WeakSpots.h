#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
struct AppContext;

// What the bank's counters say about one chapter and question type, from the questions answered
// at least once. The counters are stored as count + 1: a question was judged selnum - 1 times and
// judged right rightnum - 1 times.
struct AnswerCell {
    int tx = 0;
    int th = 0;
    int questions = 0;      // questions answered at least once
    qint64 judged = 0;      // sum of selnum - 1
    qint64 right = 0;       // sum of rightnum - 1
    int wrongQuestions = 0; // questions answered wrong at least once (selnum - rightnum > 0)
};

// One weak spot: a chapter or a question type.
struct WeakSpot {
    enum class Kind { Chapter, Type };
    Kind kind = Kind::Chapter;
    int key = 0;     // chapter number (1-based position in the chapter list) or QuestionType code
    QString caption; // the chapter's caption or smart selection's type name
    int questions = 0;
    qint64 judged = 0;
    qint64 right = 0;
    int wrongQuestions = 0;
    // Smart selection can open on it: a chapter of the chapter list, or one of the five types.
    bool practisable = false;

    // The smart-selection type box (0..4) of a type spot; -1 for a chapter or a type it does not know.
    int typeBox() const;
    // Share of the judgements that were right, 0..1.
    double share() const { return judged > 0 ? double(right) / double(judged) : 0; }
};

// The weak spots by chapter and by question type, weakest first: lowest share right, then the one
// resting on more questions, then chapter or type order. Groups with no answered question are absent.
struct WeakSpots {
    QVector<WeakSpot> byChapter;
    QVector<WeakSpot> byType;
    // Rows whose counters break 1 <= rightnum <= selnum: left out of every share.
    int brokenRows = 0;

    bool isEmpty() const { return byChapter.isEmpty() && byType.isEmpty(); }
};

// The history filter of smart selection that "去练习" chooses: "一次及以上做错".
constexpr int practiseHistoryFilter = 4;

WeakSpots buildWeakSpots(const QVector<AnswerCell>& cells, const QStringList& chapterCaptions, int brokenRows = 0);

// The statements behind the weak spots: one aggregate over the bank by type and chapter (it reads
// the counting index only), the count of rows that break the counters' rule, the chapter list.
namespace WeakSpotStatements {
QString answerCells(const QString& table);
QString brokenRows(const QString& table);
} // namespace WeakSpotStatements

// Reads the weak spots of bank table `table` (chapters under `chapterKey`) on an open connection.
// Throws StoreError. Reads only.
WeakSpots readWeakSpots(Connection& bank, const QString& table, const QString& chapterKey);
// The same on test.dat of the data folder, opened for this read and closed after it.
WeakSpots readWeakSpots(const AppContext& ctx, const QString& table, const QString& chapterKey);
