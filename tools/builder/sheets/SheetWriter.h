#pragma once
#include "SourceModel.h"

// Workbooks written with libxlsxwriter: the template to fill in, and a bank given back in the
// template's form so that importing it gives back the same bank.

// The template: the sheet "题目" with the header row and one filled example of every question type
// (the calculation example as two questions of one case), its text columns formatted as text so that
// "1-2" or "90.40" stay as typed, a list to choose the type from; and the sheet "说明" explaining
// each column. Refuses an existing file unless `overwrite`. Throws BuildError.
void writeTemplateWorkbook(const QString& path, bool overwrite);

struct WorkbookExport {
    QString table; // the bank table written
    int questions = 0;
    int chapters = 0;
    int pictures = 0;      // picture files written
    QString pictureFolder; // beside the workbook, empty when no question has a picture
};

// A bank as a workbook: "题目" with every question in stored order (ids, statistics and marks in
// columns of their own, questions that share a case text grouped again as a case), "章节" with the
// chapters in their order, "说明" as in the template. Pictures go to the folder "<name>_图片" beside
// the workbook. The set must hold one bank table whose chapters are the rows of one key (a bank made
// by import always does); anything the workbook could not give back is refused, naming it. The files
// are written under temporary names and put in place when complete; an existing workbook is replaced
// only with `overwrite`. Throws BuildError.
WorkbookExport writeBankWorkbook(const SourceSet& set, const QString& path, bool overwrite);

// The name of the picture folder of a workbook: "题库.xlsx" -> "题库_图片".
QString pictureFolderName(const QString& workbookPath);
