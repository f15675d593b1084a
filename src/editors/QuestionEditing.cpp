#include "editors/QuestionEditing.h"
#include "board/AnswerText.h"
#include "board/AppContext.h"
#include "board/QuestionTypes.h"
#include "board/ReviewStates.h"
#include "store/CodePage936.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "store/Transaction.h"

namespace {

// Bound as a text even when empty: a null string would be stored as null.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

Recordset& currentRecord(const AppContext& ctx)
{
    Recordset* rs = ctx.session.SessionPaper.get();
    if (!rs || rs->bof() || rs->eof())
        throw StoreError(QStringLiteral("没有正在练习的题目，无法修改。"));
    return *rs;
}

} // namespace

EditorQuestion ReadEditorQuestion(const AppContext& ctx)
{
    const Recordset& rs = currentRecord(ctx);
    EditorQuestion q;
    q.position = rs.absolutePosition();
    q.type = rs.field(QStringLiteral("tx")).toInt();
    // tm and the options by position, as the bank's layout has them: 1 is tm, 2 to 6 are A to E.
    q.questionText = DecipherText(rs.field(1).toString(), ctx.BankCipherAlphabet);
    for (int k = 0; k < 4; ++k)
        q.options[k] = rs.field(2 + k).toString();
    const QVariant e = rs.field(6);
    if (!e.isNull() && !e.toString().isEmpty())
        q.options[4] = e.toString();
    q.chapter = rs.field(QStringLiteral("zh")).toString();
    const QString jx = rs.field(QStringLiteral("jx")).toString();
    if (!jx.isEmpty())
        q.analysis = DecipherText(jx, ctx.BankCipherAlphabet);
    const QString da = rs.field(QStringLiteral("da")).toString();
    q.answer = answerDigits(answerMarks(da, q.type));
    return q;
}

std::array<bool, 5> answerMarks(const QString& answer, int tx)
{
    if (!isMultiAnswerType(tx) && answer.size() != 1)
        return {};
    return ticksOf(answer);
}

bool isStorableAnswer(const QString& answer, int tx)
{
    return !answer.isEmpty() && (isMultiAnswerType(tx) || answer.size() == 1) && isAnswerText(answer);
}

std::optional<QString> EditorRefusal(const EditorQuestion& q)
{
    // Blanks alone count as no text, as the bank's own check counts them.
    if (q.questionText.trimmed().isEmpty())
        return incompleteQuestionMessage;
    for (int k = 0; k < 4; ++k)
        if (q.options[k].trimmed().isEmpty())
            return incompleteQuestionMessage;
    if (!isStorableAnswer(q.answer, q.type))
        return noAnswerMessage;
    if (q.type == 3 && q.answer != QLatin1String("1") && q.answer != QLatin1String("2"))
        return trueFalseAnswerMessage;
    if (q.type != 3 && q.answer.contains(u'5') && q.options[4].trimmed().isEmpty())
        return answerWithoutOptionEMessage;
    return std::nullopt;
}

QString chapterDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

void SaveEditedQuestion(AppContext& ctx, const EditorQuestion& q)
{
    if (!isStorableAnswer(q.answer, q.type))
        throw DrillError(QStringLiteral("正确答案“%1”不是本题型能用的答案。").arg(q.answer));
    if (chapterDigits(q.chapter) != q.chapter)
        throw DrillError(QStringLiteral("章号只能是数字。"));
    // Texts no longer than the bank's own check allows, so that the bank can be exported and built again.
    const auto tooLong = [](const QString& what, qsizetype bytes) {
        return DrillError(QStringLiteral("%1太长（%2字节，最多%3字节，即64 KB），请删短后再保存。")
                              .arg(what)
                              .arg(bytes)
                              .arg(maxQuestionTextBytes));
    };
    // Options are kept as plain code page 936 text, like every text of the bank.
    for (int k = 0; k < 5; ++k) {
        const auto bytes = encodeCp936(q.options[k]);
        if (!bytes) {
            const QString bad = firstUnencodableCp936(q.options[k]);
            throw DrillError(
                QStringLiteral("选项%1中有题库无法保存的字符“%2”，请删去或换掉它。").arg(QChar(u'A' + k), bad));
        }
        if (bytes->size() > maxQuestionTextBytes)
            throw tooLong(QStringLiteral("选项") + QChar(u'A' + k), bytes->size());
    }
    QString jx;
    if (!q.analysis.isEmpty()) {
        jx = EncipherText(q.analysis, ctx.BankCipherAlphabet);
        if (jx.isEmpty()) {
            const QString bad = firstUnencodableCp936(q.analysis);
            throw DrillError(QStringLiteral("解析中有题库无法保存的字符“%1”，请删去或换掉它。").arg(bad));
        }
        if (const auto bytes = encodeCp936(q.analysis); bytes && bytes->size() > maxQuestionTextBytes)
            throw tooLong(QStringLiteral("解析"), bytes->size());
    }

    Recordset& rs = currentRecord(ctx);
    rs.cancelUpdate();
    if (!ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    // The edited question starts afresh in both records of the learner's history: its counters and
    // its review state (no 错题本, nothing due) change together or not at all.
    Transaction t(*ctx.QuestionBankStore);
    try {
        // The question text cannot be edited: it is enciphered afresh. A text that cannot be
        // enciphered (one that could not be read, or shown with a replacement for a damaged byte)
        // keeps its stored form rather than being replaced by nothing.
        const QString tm = EncipherText(q.questionText, ctx.BankCipherAlphabet);
        if (!tm.isEmpty())
            rs.setField(1, tm);
        for (int k = 0; k < 5; ++k)
            rs.setField(2 + k, text(q.options[k]));
        rs.setField(QStringLiteral("zh"), text(q.chapter));
        rs.setField(QStringLiteral("tx"), q.type);
        rs.setField(QStringLiteral("da"), q.answer);
        rs.setField(QStringLiteral("jx"), text(jx));
        rs.setField(QStringLiteral("rightnum"), 1);
        rs.setField(QStringLiteral("selnum"), 1);
        rs.update();
        forgetReview(*ctx.QuestionBankStore, ctx.bank.BankTable, rs.rowid());
        t.commit();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
}
