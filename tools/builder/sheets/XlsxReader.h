#pragma once
#include "SheetGrid.h"

// Reads an .xlsx workbook (Office Open XML, as Excel, WPS and LibreOffice save it): the zip through
// minizip, its parts through QXmlStreamReader. Shared strings (rich text runs joined, phonetic guides
// left out), inline strings, numbers under their number formats, booleans, errors, dates (1900 and
// 1904 systems), formulas with their saved values, merged ranges and hidden rows and sheets.
// Throws BuildError naming the file and the cause when it is no workbook or a part is damaged.
SheetBook readXlsxBook(const QString& path);
