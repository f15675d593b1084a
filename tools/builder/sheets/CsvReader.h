#pragma once
#include "SheetGrid.h"

#include <functional>

// Reads a CSV file as saved by a spreadsheet program: fields separated by commas (or by tabs, or by
// semicolons, whichever the first row uses), quoted with '"' where they hold separators, quotes or
// line breaks. Every field is text, as a person typed it.
//
// The encoding is decided, never guessed: a byte order mark says UTF-8 or UTF-16; without one the
// header row must read as known column names (`isHeader`) in exactly one of UTF-8 and GBK (code page
// 936, what Chinese Windows saves), and the whole file must then be valid in it. A file that reads as
// both, or as neither, is refused with the reason. Throws BuildError naming the file and the cause.
SheetBook readCsvBook(const QString& path, const std::function<bool(const QStringList&)>& isHeader);

// The encoding readCsvBook() chose, for messages and tests: "UTF-8（带BOM）", "UTF-8", "GBK", "UTF-16".
QString csvEncodingName(const QString& path, const std::function<bool(const QStringList&)>& isHeader);
