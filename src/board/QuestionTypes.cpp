#include "board/QuestionTypes.h"
#include "board/AppContext.h"

namespace {
const int codes[QuestionTypes::Count] = {1, 2, 3, 5, 6};
}

namespace QuestionTypes {

int code(int index)
{
    return codes[index];
}

std::optional<int> indexOf(int code)
{
    for (int i = 0; i < Count; ++i)
        if (codes[i] == code)
            return i;
    return std::nullopt;
}

QString name(int index)
{
    static const QString names[Count] = {QStringLiteral("单项选择"), QStringLiteral("多项选择"),
                                         QStringLiteral("判断选择"), QStringLiteral("计算题"),
                                         QStringLiteral("综合题")};
    return names[index];
}

QString paperName(int code)
{
    const std::optional<int> i = indexOf(code);
    return !i ? QString() : *i == 2 ? QStringLiteral("判断题") : name(*i);
}

int& count(ExamComposition& m, int index)
{
    int* members[Count] = {&m.MNdaixt, &m.MNduoxt, &m.MNpaixt, &m.MNbudxt, &m.MNalixt};
    return *members[index];
}

int count(const ExamComposition& m, int index)
{
    const int values[Count] = {m.MNdaixt, m.MNduoxt, m.MNpaixt, m.MNbudxt, m.MNalixt};
    return values[index];
}

float points(const ExamPoints& p, int index)
{
    const float values[Count] = {p.DFdaixt, p.DFduoxt, p.DFpaixt, p.DFbudxt, p.DFalixt};
    return values[index];
}

} // namespace QuestionTypes

bool isMultiAnswerType(int tx)
{
    return tx == 2 || tx > 3;
}
