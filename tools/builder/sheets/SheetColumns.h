#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The columns of the question sheet, shared by the template, the import and the export. A column is
// found by its header, whatever its position; a header may be any of its names (spaces, case and
// full-width letters aside).

enum class SheetField {
    Id,      // 题号: whole number, optional (numbered in row order when left empty)
    Type,    // 题型: 单选 / 多选 / 判断 / 计算 / 综合, their longer names or the codes 1, 2, 3, 5, 6
    Chapter, // 章节: the chapter's name
    Stem,    // 题干
    A,
    B,
    C,
    D,
    E,
    Answer,    // 答案: "ABD", "A,B,D", "A、B、D", "a b d"; 对/错, √/×, 正确/错误, A/B for true/false
    Analysis,  // 解析
    Knowledge, // 知识点
    CaseLabel, // 案例: questions of one case share its label
    CaseText,  // 案例材料: the case's text, on its first question
    Picture,   // 图片: a picture file, relative to the workbook
    Done,      // 做题次数 (export): times judged
    Right,     // 答对次数 (export): times judged right
    Mark,      // 标记 (export): the learner's mark
    Selected,  // 待重做 (export): in the set "错题重做" reopens
};

struct SheetColumn {
    SheetField field;
    QString header;      // as the template and the export write it
    QStringList aliases; // other headers read as this column
    bool required;       // a sheet without it is refused
    bool statistics;     // written by the export only
    QString help;        // the explanation sheet's lines
};

// In the template's order.
const QVector<SheetColumn>& sheetColumns();
const SheetColumn& sheetColumn(SheetField field);
// The column a header names, nothing for a header no column has.
const SheetColumn* columnForHeader(const QString& header);

// Sheet names.
QString questionSheetName(); // "题目"
QString helpSheetName();     // "说明"
QString chapterSheetName();  // "章节"
QString settingsSheetName(); // "设置": the settings record, one row per column of regid
