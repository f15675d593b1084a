#pragma once
#include "store/KeyFile.h"

#include <QString>

// A data folder (test.dat, score.dat, drill.key) holding a generated bank of `questions` questions
// in table "cwkjzt13" under chapter key "cwkjztsj", made by the bank builder itself:
// - 20 chapters, each a block of consecutive ids (a past-paper bank is entered paper by paper);
// - types mixed as in the real bank: about 60% single choice, 20% multiple choice, 8% true/false,
//   4% calculation, 8% comprehensive; about a fifth of the choice questions have an option E;
// - Chinese texts of realistic length: question 80-300 characters, analysis 100-400, options 10-40;
// - about 3% carry a small PNG case table;
// - statistics spread over selnum 1..6 and rightnum 1..selnum (about half never done), 5% marked.
// The same count always gives the same bank. Needs a QGuiApplication (the case pictures are drawn).
struct SyntheticBank {
    QString dataDir;
    StoreKeys keys;
};

// The bank of that size, generated once and then kept under `cacheRoot`/<questions>/data; a folder
// left half-made by an interrupted run is made again. Throws std::runtime_error on failure.
// With `paperQuestions` > 0 the last that many questions form a chapter 21 of their own, a mock
// paper of that size ("全真模拟试卷"), kept under `cacheRoot`/<questions>-paper<paperQuestions>; the
// other questions fill the 20 chapters as above.
SyntheticBank syntheticBank(int questions, const QString& cacheRoot, int paperQuestions = 0);

// The chapter number of the mock paper of a bank made with `paperQuestions` > 0.
constexpr int syntheticPaperChapter = 21;

// The cache root the benchmarks use (the build folder's "banks", or DRILL_BENCH_BANKS).
QString defaultBankCache();
