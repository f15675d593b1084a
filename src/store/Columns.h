#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Connection;
class Recordset;
class Statement;

// The columns of the two kinds of rows the program keeps: a question of a bank table in test.dat and
// the settings record regid in score.dat. Each row has one plain struct (texts as a learner reads
// them) and one table of its columns in stored order, with their SQL declarations. The schema, the
// settings load, the bank builder and the test fixtures all work from these tables: a new column is
// a field and a line here.

// ---- Settings record (regid) ----

// One row of regid, the six texts plain. The defaults are a usable record (the first built-in
// colour scheme; 150 minutes, 5 minutes' hand-in delay).
struct SettingsRow {
    int Tt = 150, Tj = 5;
    qint32 TBcolor = 16761087, DDcolor = 65280, DCcolor = 255, YXcolor = 16777152, TMcolor = 16761024,
           FMcolor = 8421504, ColorTz = 5197647, ColorXz = 5197647, ColorJz = 16777215, ColorDz = 65280,
           ColorSz = 8454143;
    int MNdaixt = 40, MNduoxt = 20, MNpaixt = 10, MNbudxt = 4, MNalixt = 8;
    double DFdaixt = 1, DFduoxt = 2, DFpaixt = 1, DFbudxt = 2, DFalixt = 2, QF = 0;
    QString MyShop, MyTx, MyQQ, SoftName, MyTel, MyEmail;

    bool operator==(const SettingsRow&) const = default;
};

struct SettingsColumn {
    enum class Kind { Count, Colour, Real, Text }; // Text is stored enciphered with the settings alphabet
    const char* name;
    Kind kind;
    std::variant<int SettingsRow::*, double SettingsRow::*, QString SettingsRow::*> field;
};

// In stored order.
const std::vector<SettingsColumn>& settingsColumns();
QStringList settingsColumnNames();

// The value of a column in the row as a learner reads it (texts plain), and the other way round.
QVariant settingsValue(const SettingsRow& row, const SettingsColumn& column);
void setSettingsValue(SettingsRow& row, const SettingsColumn& column, const QVariant& value);

// Names of the columns whose values differ.
QStringList differingColumns(const SettingsRow& a, const SettingsRow& b);

// How the texts of a row are handed to insertSettingsRow().
enum class SettingsTexts {
    Plain,   // enciphered with the settings alphabet on the way in
    AsStored // written as they are (a test's undecipherable text)
};

// Appends one regid row with bound values.
void insertSettingsRow(Connection& c, const SettingsRow& row, const QString& settingsAlphabet,
                       SettingsTexts texts = SettingsTexts::Plain);
// The current record of a cursor on regid, texts deciphered (a text that cannot be deciphered is
// empty). Columns are found by name, whatever their case. Throws StoreError.
SettingsRow settingsRowAt(const Recordset& rs, const QString& settingsAlphabet);

// ---- Question of a bank table ----

// One question row, tm and jx plain (they are stored enciphered with the bank alphabet).
struct QuestionRow {
    int id = 0;
    QString tm;
    QString A, B, C, D;
    std::optional<QString> E; // nothing: stored as null
    QString da;
    QString jx;
    QString zsd;
    std::optional<QByteArray> pic; // nothing: stored as null
    int tx = 1;
    int th = 1;
    QString zh; // empty: stored as the chapter number th as text
    int havesel = 0;
    int selnum = 1;
    int rightnum = 1;
    bool bz = false;

    bool operator==(const QuestionRow&) const = default;
};

struct QuestionColumn {
    const char* name;
    const char* declaration; // SQL type and constraints
    std::variant<int QuestionRow::*, QString QuestionRow::*, std::optional<QString> QuestionRow::*,
                 std::optional<QByteArray> QuestionRow::*, bool QuestionRow::*>
        field;
    bool enciphered = false; // with the bank alphabet
    bool body = false;       // kept in the bank's body table T_body (BankSchema.h)
};

// In stored order: tm at position 1, A to E at 2 to 6, as the boards read them.
const std::vector<QuestionColumn>& questionColumns();
QStringList questionColumnNames();

QStringList differingColumns(const QuestionRow& a, const QuestionRow& b);

// Writes question rows into a bank table of either layout (BankSchema.h): one prepared statement for
// the table, and one for its body table when it has one. Throws StoreError (a text that cannot be
// enciphered included).
class QuestionWriter {
  public:
    QuestionWriter(Connection& c, const QString& table, const QString& bankAlphabet);
    ~QuestionWriter();
    void insert(const QuestionRow& row);

  private:
    QString m_alphabet;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_insertBody;
};

// Every row of a bank table in stored order, tm and jx deciphered. Throws StoreError.
std::vector<QuestionRow> readQuestionRows(Connection& c, const QString& table, const QString& bankAlphabet);
