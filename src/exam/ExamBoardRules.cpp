#include "exam/ExamBoardRules.h"

QString ExamTypeName(int tx)
{
    switch (tx) {
    case 1:
        return QStringLiteral("单项选择");
    case 2:
        return QStringLiteral("多项选择");
    case 3:
        return QStringLiteral("判断题");
    case 5:
        return QStringLiteral("计算题");
    case 6:
        return QStringLiteral("综合题");
    default:
        return QString();
    }
}

int AutoAdvanceMilliseconds(int tx)
{
    return tx == 1 || tx == 3 ? 500 : 2000;
}
