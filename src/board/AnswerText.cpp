#include "board/AnswerText.h"

QString historySuffix(qint64 id, int selnum, int rightnum)
{
    return QStringLiteral(" (试题号%1，已做%2次，做对%3次)").arg(id).arg(selnum - 1).arg(rightnum - 1);
}

QString boardCaption(const QString& bankTitle, int questionCount, const QString& brandLine)
{
    return bankTitle + QStringLiteral("——共") + QString::number(questionCount) + QStringLiteral("题  ") + brandLine;
}

QString CorrectAnswerLine(const QString& key)
{
    QString letters;
    for (const QChar c : key) {
        switch (c.unicode()) {
        case u'1':
            letters = QStringLiteral("A");
            break;
        case u'2':
        case u'3':
        case u'4':
        case u'5':
            letters += QChar(u'A' + (c.unicode() - u'1'));
            break;
        default:
            break;
        }
    }
    // A key the bank holds wrong would otherwise show as no answer at all, and every answer be judged
    // wrong without a word.
    if (letters.isEmpty())
        letters =
            key.isEmpty() ? QStringLiteral("题库中没有答案") : QStringLiteral("题库中的答案“%1”无法识别").arg(key);
    return QStringLiteral("  【正确答案：") + letters + QStringLiteral("】 ");
}

QString AnalysisText(const QString& key, const QString& storedAnalysis, const QString& shownAnalysis,
                     const QString& knowledgePoint)
{
    if (storedAnalysis.isEmpty())
        return CorrectAnswerLine(key);
    return CorrectAnswerLine(key) + shownAnalysis + knowledgePoint;
}

MultiAnswer collectMultiAnswer(const std::array<bool, 5>& ticked, const QString& key)
{
    MultiAnswer m;
    for (int k = 0; k < 5; ++k) {
        if (!ticked[k])
            continue;
        m.shades[k] = key.contains(optionDigit(k)) ? OptionShade::Right : OptionShade::Wrong;
    }
    m.answer = answerDigits(ticked);
    return m;
}

QString answerDigits(const std::array<bool, 5>& ticked)
{
    QString answer;
    for (int k = 0; k < 5; ++k)
        if (ticked[k])
            answer += optionDigit(k);
    return answer;
}

bool isAnswerText(const QString& answer)
{
    if (answer.size() > 5)
        return false;
    QChar last = u'0';
    for (QChar c : answer) {
        if (c < u'1' || c > u'5' || c <= last)
            return false;
        last = c;
    }
    return true;
}

std::array<bool, 5> ticksOf(const QString& answer)
{
    std::array<bool, 5> t{};
    for (const QChar c : answer) {
        const int k = c.unicode() - u'1';
        if (k >= 0 && k < 5)
            t[k] = true;
    }
    return t;
}

QString optionDigit(int k)
{
    return QString(QChar(u'1' + k));
}

std::optional<int> optionOf(const QString& answer)
{
    if (answer.size() != 1)
        return std::nullopt;
    const int k = answer.at(0).unicode() - u'1';
    if (k < 0 || k >= 5)
        return std::nullopt;
    return k;
}
