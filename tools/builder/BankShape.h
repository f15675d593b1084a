#pragma once
#include "SourceModel.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// The shape of a bank's chapters as a learner meets them: how many questions of each type a chapter
// (a mock paper) holds and what they are worth by the settings' points (DFdaixt..DFalixt).

// The points of one question of each type in the type table's order (board/QuestionTypes.h), from a
// settings row.
std::array<double, 5> typePoints(const SourceSettings& settings);

struct TypeShape {
    int items = 0;
    double points = 0;
    bool operator==(const TypeShape&) const = default;
};

struct ChapterShape {
    QString table;                  // bank table
    int chapter = 0;                // th
    QString name;                   // zjh of the chapter's row
    std::array<TypeShape, 5> types; // in the type table's order
    int items = 0;                  // of the five types
    double points = 0;
};

// Every chapter of every bank table, tables in name order and chapters by number: chapters 1 to the
// most rows a key has in chapters.json (and any higher th a question carries), so a chapter without
// questions is there too. Which key belongs to which table is the catalogue's business: a chapter's
// name is the name of its row under every key that has one (distinct names joined by "／"), or
// "第k章" when no key has that row. Questions of an unknown type are left out. Points are those of
// the last settings row (the one the program reads), or the defaults when there is none.
QVector<ChapterShape> chapterShapes(const SourceSet& set);

// Points as a learner reads them: "140", "1.5".
QString pointsText(double points);

// The report of `bankbuilder check`: for each table a heading with its totals and the points per
// type, then one line per chapter, indented by two spaces, e.g.
//   "  模拟试卷一：单项选择 60题 60分，多项选择 20题 40分，计算题 8题 16分，综合题 12题 24分；共100题 140分，
//   占题库题数的30.9%、分数的31.5%" (one line; types without questions left out), or "  第二章：没有题目".
QStringList shapeReport(const SourceSet& set);
