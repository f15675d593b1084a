#include "support/StoreFixture.h"
#include "store/BankSchema.h"

namespace fixture {

StoreKeys keys()
{
    return StoreKeys{StoreKeys::Kind::Password, password, bankAlphabet, settingsAlphabet, {}};
}

void makeBankFile(const QString& path, const QString& table, const QList<Question>& rows, const QByteArray& pw)
{
    Connection c;
    c.open(path, pw, Connection::OpenMode::Create);
    createBankTable(c, table);
    createChapterTable(c);
    QuestionWriter writer(c, table, bankAlphabet);
    for (const Question& q : rows)
        writer.insert(q);
}

void makeScoreFile(const QString& path, const QList<Settings>& rows, const QByteArray& pw, SettingsTexts texts)
{
    Connection c;
    c.open(path, pw, Connection::OpenMode::Create);
    createSettingsTable(c);
    createScoreTable(c);
    for (const Settings& s : rows)
        insertSettingsRow(c, s, settingsAlphabet, texts);
}

void makeOneTableLayout(Connection& c, const QString& table, OneTableLayout layout)
{
    // The table as the builder made it before the texts moved to T_body.
    const QString declarations =
        layout == OneTableLayout::AsBuilt
            ? QStringLiteral("id integer, tm text, A text, B text, C text, D text, E text, da text not null, jx text, "
                             "zsd text, pic blob, tx integer, th integer, zh text, havesel integer not null default 0, "
                             "selnum integer not null default 1, rightnum integer not null default 1, bz integer "
                             "default 0")
            : QStringLiteral("id integer, tm text, A text, B text, C text, D text, E text, da text, jx text, zsd text, "
                             "pic blob, tx integer, th integer, zh text, havesel integer, selnum integer, rightnum "
                             "integer, bz integer");
    const QString old = table + QStringLiteral("_old");
    c.begin();
    c.executeRaw(QStringLiteral("create table %1 (%2)").arg(old, declarations));
    c.executeRaw(QStringLiteral("insert into %1 (rowid, %2) select %3.rowid, %4 from %3 left join %3_body on "
                                "%3_body.qid = %3.rowid")
                     .arg(old, questionColumnNames().join(u','), table, [&] {
                         QStringList names;
                         for (const QuestionColumn& col : questionColumns())
                             names << (col.body ? table + QStringLiteral("_body.") : table + u'.') +
                                          QLatin1String(col.name);
                         return names.join(u',');
                     }()));
    c.executeRaw(QStringLiteral("drop table %1_body").arg(table));
    c.executeRaw(QStringLiteral("drop table %1").arg(table));
    c.executeRaw(QStringLiteral("alter table %1 rename to %2").arg(old, table));
    if (layout == OneTableLayout::AsBuilt) {
        c.executeRaw(QStringLiteral("create index %1_tx_th on %1(tx, th, selnum, rightnum, bz)").arg(table));
        c.executeRaw(QStringLiteral("create index %1_th on %1(th, tx, id)").arg(table));
        c.executeRaw(QStringLiteral("create index %1_havesel on %1(havesel, tx, id)").arg(table));
    }
    c.commit();
}

} // namespace fixture
