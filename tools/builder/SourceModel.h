#pragma once
#include "store/Columns.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The readable form of a data folder: what the bank builder reads from JSON sources and what it
// exports back. Texts are plain here; the data files hold tm, jx and the settings texts enciphered.

// A question row and where it was read from. The origin is not part of the question: two questions
// are equal when their rows are (the row's equality).
struct SourceQuestion : QuestionRow {
    QString origin; // source file, for messages
};

struct SourceChapter {
    QString tbn;
    QString zjh;
    bool operator==(const SourceChapter&) const = default;
};

// One row of regid; the defaults are a usable settings record.
using SourceSettings = SettingsRow;

struct SourceSet {
    QMap<QString, QVector<SourceQuestion>> banks; // table name -> questions in stored order
    QVector<SourceChapter> chapters;              // zhang rows in stored order
    QVector<SourceSettings> settings;             // regid rows in stored order
    bool operator==(const SourceSet&) const = default;
};

// The differences between two sets, one line each naming the row and the columns (empty when equal).
QStringList compareSourceSets(const SourceSet& a, const SourceSet& b);

// “text”, as messages quote a value.
QString quoted(const QString& text);
// Where a question is, for messages: its file (or its table when it was made in code) and its id.
QString questionPlace(const QString& table, const SourceQuestion& q);

// The two files of a source folder beside its table folders.
QString settingsFileName(); // "settings.json"
QString chaptersFileName(); // "chapters.json"
