#pragma once
#include "SourceModel.h"

#include <QString>
#include <QStringList>

// Which parts of a set are checked: a reader that could not read the settings or the chapters file
// has reported that already and checks the rest.
struct ValidationScope {
    bool settings = true;
    bool chapters = true;
    // Rules for sources someone writes, checked on every read of a source folder: the exam's format
    // (single-choice questions have options A-D and no E, multiple-choice questions A-E) and no two
    // questions of a table with the same stem (spaces aside). A bank built elsewhere may break them
    // and still be written to a data folder.
    bool authored = false;
};

// Every problem of the set, one message per problem naming the file, the question and the reason
// (empty when the set is sound): keys in ascending digits within the options present, true/false
// keys "1"/"2", options A-D present for choice types, known types, unique ids, chapters that exist,
// statistics with 1 <= rightnum <= selnum, pictures that decode, texts representable in code page
// 936, settings within their ranges; with `scope.authored` also the rules for written sources.
QStringList validateSourceSet(const SourceSet& set, ValidationScope scope = {});

// The character that keeps `text` from being stored in code page 936 unchanged, or an empty string.
// Besides characters GBK lacks, this catches characters that only map one way (they would come back
// as a different character after enciphering).
QString cp936Obstacle(const QString& text);
// "U+1F600" for a character (each code point of it, space-separated).
QString codePointText(const QString& ch);

// Table names are pasted into statements: ASCII letters, digits and '_', starting with a letter.
bool isBankTableName(const QString& name);
