#pragma once
#include "store/Columns.h"
#include "store/Connection.h"
#include "store/KeyFile.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

// Small databases made directly with the store's own schema functions, in a temporary folder.
namespace fixture {

inline const QByteArray password = QByteArrayLiteral("Kq7wTz2mPa9xRb4n");
inline const QString bankAlphabet = QStringLiteral("cKaVPRug0job8tZSlEmMivsHLXGCh1DxWOe7ANIzJfTqr52dwUBn6yQ43Fp9Yk");
inline const QString settingsAlphabet =
    QStringLiteral("M5nB2vC8xZ1lK4jH7gF0dS3aP6oI9uYtReWqLkJhGfDsAzXcVbNmQwErTyUiOp");

StoreKeys keys();

// One question row: a single choice of chapter 1 with options 甲乙丙丁 and key "1"; the rest as the
// row's defaults.
struct Question : QuestionRow {
    explicit Question(int questionId = 0)
    {
        id = questionId;
        da = QStringLiteral("1");
        A = QStringLiteral("甲");
        B = QStringLiteral("乙");
        C = QStringLiteral("丙");
        D = QStringLiteral("丁");
    }
};

// A new encrypted test.dat-like file with one bank table (by createBankTable) holding `rows`.
void makeBankFile(const QString& path, const QString& table, const QList<Question>& rows,
                  const QByteArray& pw = password);

// How earlier builds kept a bank: every column in the one table T, no T_body.
enum class OneTableLayout {
    AsBuilt, // the declarations and indexes the bank builder used to make
    Loose    // no constraints at all (havesel may be null), as a hand-made file could have it
};
// Turns the bank table T of an open file into that layout, keeping every value and rowid.
void makeOneTableLayout(Connection& c, const QString& table, OneTableLayout layout = OneTableLayout::AsBuilt);

// One regid row, texts plain; the defaults are a usable record.
using Settings = SettingsRow;
// A new score.dat-like file with regid (the given rows, in order) and an empty score table. The texts
// are enciphered with the settings variant unless `texts` says they are stored as they are.
void makeScoreFile(const QString& path, const QList<Settings>& rows, const QByteArray& pw = password,
                   SettingsTexts texts = SettingsTexts::Plain);

} // namespace fixture
