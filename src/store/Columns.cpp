#include "store/Columns.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"

namespace {

// A text is bound as a text even when it is empty: a null QString would be stored as null.
QVariant textValue(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

// ---- Settings record ----

const std::vector<SettingsColumn>& settingsColumns()
{
    using K = SettingsColumn::Kind;
    using R = SettingsRow;
    static const std::vector<SettingsColumn> columns{
        {"Tt", K::Count, &R::Tt},
        {"Tj", K::Count, &R::Tj},
        {"TBcolor", K::Colour, &R::TBcolor},
        {"DDcolor", K::Colour, &R::DDcolor},
        {"DCcolor", K::Colour, &R::DCcolor},
        {"YXcolor", K::Colour, &R::YXcolor},
        {"TMcolor", K::Colour, &R::TMcolor},
        {"FMcolor", K::Colour, &R::FMcolor},
        {"ColorTz", K::Colour, &R::ColorTz},
        {"ColorXz", K::Colour, &R::ColorXz},
        {"ColorJz", K::Colour, &R::ColorJz},
        {"ColorDz", K::Colour, &R::ColorDz},
        {"ColorSz", K::Colour, &R::ColorSz},
        {"MNdaixt", K::Count, &R::MNdaixt},
        {"MNduoxt", K::Count, &R::MNduoxt},
        {"MNpaixt", K::Count, &R::MNpaixt},
        {"MNbudxt", K::Count, &R::MNbudxt},
        {"MNalixt", K::Count, &R::MNalixt},
        {"DFdaixt", K::Real, &R::DFdaixt},
        {"DFduoxt", K::Real, &R::DFduoxt},
        {"DFpaixt", K::Real, &R::DFpaixt},
        {"DFbudxt", K::Real, &R::DFbudxt},
        {"DFalixt", K::Real, &R::DFalixt},
        {"QF", K::Real, &R::QF},
        {"MyShop", K::Text, &R::MyShop},
        {"MyTx", K::Text, &R::MyTx},
        {"MyQQ", K::Text, &R::MyQQ},
        {"SoftName", K::Text, &R::SoftName},
        {"MyTel", K::Text, &R::MyTel},
        {"MyEmail", K::Text, &R::MyEmail},
    };
    return columns;
}

QStringList settingsColumnNames()
{
    QStringList names;
    for (const SettingsColumn& c : settingsColumns())
        names << QLatin1String(c.name);
    return names;
}

QVariant settingsValue(const SettingsRow& row, const SettingsColumn& column)
{
    return std::visit([&](auto member) { return QVariant(row.*member); }, column.field);
}

void setSettingsValue(SettingsRow& row, const SettingsColumn& column, const QVariant& value)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(row.*member)>;
            if constexpr (std::is_same_v<T, int>)
                row.*member = int(value.toLongLong());
            else if constexpr (std::is_same_v<T, double>)
                row.*member = value.toDouble();
            else
                row.*member = value.toString();
        },
        column.field);
}

QStringList differingColumns(const SettingsRow& a, const SettingsRow& b)
{
    QStringList names;
    for (const SettingsColumn& c : settingsColumns())
        if (settingsValue(a, c) != settingsValue(b, c))
            names << QLatin1String(c.name);
    return names;
}

void insertSettingsRow(Connection& c, const SettingsRow& row, const QString& settingsAlphabet, SettingsTexts texts)
{
    QVariantList values;
    for (const SettingsColumn& col : settingsColumns()) {
        QVariant v = settingsValue(row, col);
        if (col.kind == SettingsColumn::Kind::Text && texts == SettingsTexts::Plain)
            v = EncipherSetting(v.toString(), settingsAlphabet);
        values << (col.kind == SettingsColumn::Kind::Text ? textValue(v.toString()) : v);
    }
    const QStringList names = settingsColumnNames();
    c.executeRaw(QStringLiteral("insert into regid (%1) values (%2)")
                     .arg(names.join(QStringLiteral(", ")), placeholders(int(names.size()))),
                 values);
}

SettingsRow settingsRowAt(const Recordset& rs, const QString& settingsAlphabet)
{
    SettingsRow row;
    for (const SettingsColumn& col : settingsColumns()) {
        QVariant v = rs.field(QLatin1String(col.name));
        if (col.kind == SettingsColumn::Kind::Text)
            v = DecipherSetting(v.toString(), settingsAlphabet);
        setSettingsValue(row, col, v);
    }
    return row;
}

// ---- Question of a bank table ----

const std::vector<QuestionColumn>& questionColumns()
{
    using Q = QuestionRow;
    static const std::vector<QuestionColumn> columns{
        {"id", "integer", &Q::id},
        {"tm", "text", &Q::tm, true, true},
        {"A", "text", &Q::A, false, true},
        {"B", "text", &Q::B, false, true},
        {"C", "text", &Q::C, false, true},
        {"D", "text", &Q::D, false, true},
        {"E", "text", &Q::E, false, true},
        {"da", "text not null", &Q::da},
        {"jx", "text", &Q::jx, true, true},
        {"zsd", "text", &Q::zsd, false, true},
        {"pic", "blob", &Q::pic, false, true},
        {"tx", "integer", &Q::tx},
        {"th", "integer", &Q::th},
        {"zh", "text", &Q::zh},
        {"havesel", "integer not null default 0", &Q::havesel},
        {"selnum", "integer not null default 1", &Q::selnum},
        {"rightnum", "integer not null default 1", &Q::rightnum},
        {"bz", "integer default 0", &Q::bz},
    };
    return columns;
}

QStringList questionColumnNames()
{
    QStringList names;
    for (const QuestionColumn& c : questionColumns())
        names << QLatin1String(c.name);
    return names;
}

QStringList differingColumns(const QuestionRow& a, const QuestionRow& b)
{
    QStringList names;
    for (const QuestionColumn& c : questionColumns()) {
        const bool same = std::visit([&](auto member) { return a.*member == b.*member; }, c.field);
        if (!same)
            names << QLatin1String(c.name);
    }
    return names;
}

namespace {

QVariant storedValue(const QuestionRow& row, const QuestionColumn& column, const QString& alphabet)
{
    return std::visit(
        [&](auto member) -> QVariant {
            const auto& value = row.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? 1 : 0;
            } else if constexpr (std::is_same_v<T, QString>) {
                if (!column.enciphered || value.isEmpty())
                    return textValue(value);
                const QString cipher = EncipherText(value, alphabet);
                if (cipher.isEmpty())
                    throw StoreError(QStringLiteral("第%1题的%2无法加密（有代码页936无法表示的字符）")
                                         .arg(row.id)
                                         .arg(QLatin1String(column.name)));
                return cipher;
            } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
                return value ? textValue(*value) : QVariant();
            } else {
                return value ? QVariant(*value) : QVariant();
            }
        },
        column.field);
}

void setFromStored(QuestionRow& row, const QuestionColumn& column, const QVariant& stored, const QString& alphabet)
{
    std::visit(
        [&](auto member) {
            auto& value = row.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int>)
                value = stored.toInt();
            else if constexpr (std::is_same_v<T, bool>)
                value = stored.toInt() != 0;
            else if constexpr (std::is_same_v<T, QString>)
                value = column.enciphered ? DecipherText(stored.toString(), alphabet) : stored.toString();
            else if constexpr (std::is_same_v<T, std::optional<QString>>)
                value = stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
            else
                value = stored.isValid() ? std::optional<QByteArray>(stored.toByteArray()) : std::nullopt;
        },
        column.field);
}

} // namespace

QuestionWriter::QuestionWriter(Connection& c, const QString& table, const QString& bankAlphabet)
    : m_alphabet(bankAlphabet)
{
    checkedBankName(table);
    const QString body = bodyTableOf(c, table);
    QStringList own, texts;
    for (const QuestionColumn& col : questionColumns())
        (col.body && !body.isEmpty() ? texts : own) << QLatin1String(col.name);
    m_insert = c.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(table, own.join(QStringLiteral(", ")), placeholders(int(own.size()))));
    // The body row takes the key of the row just inserted.
    if (!body.isEmpty())
        m_insertBody = c.prepare(QStringLiteral("insert into %1 (qid, %2) values (last_insert_rowid(), %3)")
                                     .arg(body, texts.join(QStringLiteral(", ")), placeholders(int(texts.size()))));
}

QuestionWriter::~QuestionWriter() = default;

void QuestionWriter::insert(const QuestionRow& row)
{
    QuestionRow stored = row;
    if (stored.zh.isEmpty())
        stored.zh = QString::number(stored.th);
    QVariantList own, texts;
    for (const QuestionColumn& c : questionColumns())
        (c.body && m_insertBody ? texts : own) << storedValue(stored, c, m_alphabet);
    m_insert->reset();
    m_insert->bindAll(own);
    while (m_insert->step()) {
    }
    if (!m_insertBody)
        return;
    m_insertBody->reset();
    m_insertBody->bindAll(texts);
    while (m_insertBody->step()) {
    }
}

std::vector<QuestionRow> readQuestionRows(Connection& c, const QString& table, const QString& bankAlphabet)
{
    checkedBankName(table);
    const auto& columns = questionColumns();
    auto st = c.prepare(selectQuestionRows(c, table));
    std::vector<QuestionRow> rows;
    while (st->step()) {
        QuestionRow row;
        for (int i = 0; i < int(columns.size()); ++i)
            setFromStored(row, columns[i], st->column(i), bankAlphabet);
        rows.push_back(std::move(row));
    }
    return rows;
}
