#pragma once
#include <QString>

#include <functional>

class TerminalProgress;

// The spreadsheet commands of bankbuilder: template, import, and export to a workbook.

struct ImportSummary {
    QString table;
    int questions = 0;
    int chapters = 0;
    int pictures = 0;
};

// Reads a .xlsx or .csv file of questions and writes the bank builder's sources into `sourcesDir`
// (settings.json with the default settings, chapters.json, <table>/questions.json and the pictures),
// for the catalogue's bank. Nothing is written when anything is refused: the sources are written into
// a temporary folder beside `sourcesDir`, read back and checked, and put in its place at the end. An
// existing folder that is not empty is replaced only with `overwrite`, and only when it looks like a
// source folder. Throws BuildError listing every problem.
ImportSummary importQuestionSheet(const QString& file, const QString& sourcesDir, bool overwrite,
                                  TerminalProgress* progress = nullptr);

// True for a path the export writes as a workbook rather than a source folder (".xlsx").
bool isWorkbookPath(const QString& path);
