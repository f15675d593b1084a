#pragma once
#include <QString>

// Numbers as a spreadsheet shows them. Workbooks store numbers as binary fractions (90.4 may be saved
// as 90.400000000000006, and =0.1+0.2 computes 0.30000000000000004); a person sees the number rounded
// to the 15 significant digits the spreadsheet keeps, written in its shortest form.

// The "General" form: "90.4", "0.3", "1234567", "0.000012"; no exponent below 1e15.
QString generalNumberText(double value);

// A number under a number format code ("0.00", "#,##0", "0%", "0.00\"元\""), as the cell shows it;
// codes this reader does not draw (fractions, scientific, conditions) fall back to the General form.
QString formattedNumberText(double value, const QString& formatCode);

// True for format codes that show a date or a time (built-in ids 14-22, 45-47, and codes with y, m, d,
// h or s outside quotes and brackets).
bool isDateFormat(int numFmtId, const QString& formatCode);
// The built-in format code of an id (0 "General", 2 "0.00", 9 "0%", ...), empty when unknown.
QString builtInFormatCode(int numFmtId);

// A spreadsheet date serial as "2025-01-02" (with " 08:30" when it has a time of day).
QString serialDateText(double serial, bool date1904);
