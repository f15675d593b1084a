#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A sheet of a workbook or a CSV file as a person sees it: every cell as the text its number format
// shows, with what kind of value stood behind it, so that the importer can refuse a date typed by
// mistake or a formula without a value by name instead of misreading it.

struct SheetCell {
    enum class Kind {
        Empty,
        Text,    // typed text (shared or inline string, a CSV field)
        Number,  // a number; text is what its number format shows ("90.4", "12.50", "15%")
        Boolean, // TRUE / FALSE
        Date,    // a number shown as a date or a time; text is the date written out ("2025-01-02")
        Error,   // an error value ("#DIV/0!")
    };
    Kind kind = Kind::Empty;
    QString text;
    bool formula = false;        // the cell holds a formula; text is its last computed value
    bool formulaNoValue = false; // a formula whose computed value was not saved with the file
    bool mergedCopy = false;     // filled from the first cell of a merged range above it
    bool isEmpty() const { return kind == Kind::Empty && !formulaNoValue; }
};

// A merged range, 0-based and inclusive.
struct SheetMerge {
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

struct Sheet {
    QString name;
    bool hidden = false;
    QVector<QVector<SheetCell>> rows; // 0-based rows, each as long as its last filled cell
    QVector<bool> hiddenRows;         // by row, as long as the last hidden row
    QVector<SheetMerge> merges;

    const SheetCell& cell(int row, int column) const;
    bool rowHidden(int row) const { return row < hiddenRows.size() && hiddenRows[row]; }
};

// A workbook's sheets in their order, or the one sheet of a CSV file.
struct SheetBook {
    QString path;
    bool csv = false;
    QVector<Sheet> sheets;
};

// "A", "B", ..., "Z", "AA": the name of a 0-based column.
QString columnName(int column);
// A 0-based column from letters ("AB" -> 27), -1 when they are no column name.
int columnFromName(QStringView letters);
