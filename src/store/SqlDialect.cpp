#include "store/SqlDialect.h"
#include "store/StoreError.h"

static bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString toSqliteDialect(const QString& jetSql)
{
    QString out;
    out.reserve(jetSql.size() + 16);
    const int n = jetSql.size();
    int i = 0;
    while (i < n) {
        const QChar c = jetSql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            while (j < n) {
                if (jetSql[j] == close) {
                    if (close != u']' && j + 1 < n && jetSql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(jetSql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == u'/') {
            out += QStringLiteral("*1.0/");
            ++i;
            continue;
        }
        if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(jetSql[j]))
                ++j;
            const QStringView word = QStringView(jetSql).mid(i, j - i);
            if (word.compare(u"true", Qt::CaseInsensitive) == 0)
                out += u'1';
            else if (word.compare(u"false", Qt::CaseInsensitive) == 0)
                out += u'0';
            else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool isPlainSqlName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

const QString& checkedBankName(const QString& name)
{
    if (!isPlainSqlName(name))
        throw StoreError(QStringLiteral("题库表名不合法：%1").arg(name));
    return name;
}
