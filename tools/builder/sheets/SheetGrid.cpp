/*
 * Gives bounds-tolerant cell access and converts 0-based column numbers to and from letter names,
 * counted in base 26 with digits A to Z and no zero.
 */
#include "SheetGrid.h"

const SheetCell& Sheet::cell(int row, int column) const
{
    static const SheetCell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

QString columnName(int column)
{
    QString out;
    // Column 27: n=28 gives B, then n=1 gives A, so AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

int columnFromName(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        n = n * 26 + (u - u'A' + 1);
    }
    return n - 1;
}
