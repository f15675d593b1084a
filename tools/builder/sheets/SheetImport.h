#pragma once
#include "SheetGrid.h"
#include "SourceModel.h"

#include <functional>

// Turns a question sheet into the builder's source set. Decisions:
// - the question sheet is the one named "题目", else the first whose first filled row holds the
//   headers of a question sheet; an optional sheet "章节" lists the chapters in their order;
// - a formula counts with the value the spreadsheet saved with it (what the cell shows); a formula
//   saved without a value, an error value (#N/A) and a date (a number shown as a date, mostly an
//   answer or an option the spreadsheet took for a date while it was typed) are refused by name;
// - a range merged down one column counts in every row it covers (a case's material merged over its
//   questions); a range merged across columns is refused; a hidden row that holds anything is
//   refused (it might be a question filtered out or one not meant to go in); empty rows are skipped;
// - every text is trimmed of spaces and line breaks at its ends.
// Every problem names the sheet, the row, the column and the reason; all are collected, up to
// `maxProblems`, and then BuildError lists them one a line.

struct SheetImportOptions {
    QString table;      // bank table the questions go to
    QString chapterKey; // tbn of the chapters
    int maxProblems = 50;
    std::function<void(int done, int total)> progress; // rows read so far
};

// How the imported questions were written, for sources a person can read: the cases they share and
// the picture files they name. Indexes follow the bank's questions.
struct ImportedLayout {
    QVector<QString> caseOf;                    // the question's case label, empty for none
    QVector<std::pair<QString, QString>> cases; // label and material, in the order first met
    QVector<QString> pictureOf;                 // the picture file as found, empty for none
};

// Throws BuildError; pictures are read relative to the book's folder.
SourceSet importSheetBook(const SheetBook& book, const SheetImportOptions& options, ImportedLayout* layout = nullptr);

// Reads a .xlsx workbook or a .csv file (other kinds are refused with what to save them as).
// Throws BuildError.
SheetBook readQuestionFile(const QString& path);

// True when the cells look like the header row of a question sheet (the stem and the answer columns
// among them, every filled cell a known column).
bool isQuestionHeader(const QStringList& cells);
