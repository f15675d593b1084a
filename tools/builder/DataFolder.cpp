#include "DataFolder.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "SourceValidation.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ReviewTables.h"
#include "store/Statement.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A text bound as a text even when it is empty: a null QString would be stored as null.
QVariant textValue(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Files written under temporary names and removed again unless they were put in place.
class TemporaryFiles {
  public:
    explicit TemporaryFiles(const QDir& dir) : m_dir(dir)
    {
        m_tag = QString::number(QRandomGenerator::system()->generate64(), 36);
    }
    ~TemporaryFiles()
    {
        for (const QString& p : std::as_const(m_paths)) {
            QFile::remove(p);
            QFile::remove(p + QStringLiteral("-wal"));
            QFile::remove(p + QStringLiteral("-shm"));
            QFile::remove(p + QStringLiteral("-journal"));
        }
    }
    QString make(const QString& finalName)
    {
        const QString p = m_dir.filePath(QStringLiteral(".%1.%2.tmp").arg(finalName, m_tag));
        m_paths << p;
        return p;
    }
    void placed(const QString& p) { m_paths.removeAll(p); }

  private:
    QDir m_dir;
    QString m_tag;
    QStringList m_paths;
};

void writeBankFile(const QString& path, const SourceSet& set, const StoreKeys& keys)
{
    Connection c;
    c.open(path, keys.databaseKey, Connection::OpenMode::Create);
    Transaction t(c);
    createChapterTable(c);
    for (const SourceChapter& ch : set.chapters)
        c.executeRaw(QStringLiteral("insert into zhang (tbn, zjh) values (?, ?)"),
                     {textValue(ch.tbn), textValue(ch.zjh)});
    for (auto it = set.banks.cbegin(); it != set.banks.cend(); ++it) {
        createBankTable(c, it.key());
        QuestionWriter writer(c, it.key(), keys.bankAlphabet);
        for (const SourceQuestion& q : it.value())
            writer.insert(q);
    }
    // Empty until a mock exam is in progress (older folders get it at their first exam).
    createExamResumeTables(c);
    t.commit();
    c.close();
}

void writeScoreFile(const QString& path, const SourceSet& set, const StoreKeys& keys)
{
    Connection c;
    c.open(path, keys.databaseKey, Connection::OpenMode::Create);
    Transaction t(c);
    createSettingsTable(c);
    for (const SourceSettings& s : set.settings)
        insertSettingsRow(c, s, keys.settingsAlphabet);
    createScoreTable(c);
    t.commit();
    c.close();
}

// Replaces `target` by `source` in one step (rename(2) replaces an existing file atomically).
void putInPlace(const QString& source, const QString& target)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec)
        throw BuildError(QStringLiteral("无法写入%1：%2")
                             .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str())));
    // The new name is durable once the folder is: a later step must never reach the disk before it.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

// Why a file of `bytes` bytes could not be written, in plain words where the cause is a common one.
// A write that fills the disk part of the way through comes back short without an error of its own:
// the room left on the disk tells it then.
static QString writeFaultText(const QFileDevice& f, const QString& path, qint64 bytes)
{
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (f.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() < bytes))
        return QStringLiteral("磁盘空间不足");
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() ||
        (QFileInfo::exists(path) && !QFileInfo(path).isWritable()))
        return QStringLiteral("文件或它所在的文件夹不能写入");
    return f.errorString();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return;
    throw BuildError(
        QStringLiteral("无法写入文件：%1（%2）")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), writeFaultText(f, path, bytes.size())));
}

void writeDataFolder(const SourceSet& set, const QString& dataDir, const StoreKeys& keys, bool overwrite)
{
    const QStringList problems = validateSourceSet(set);
    if (!problems.isEmpty())
        throw BuildError(problems.join(QLatin1Char('\n')));
    if (!storeKeysProblem(keys).isEmpty())
        throw BuildError(QStringLiteral("密钥不完整，无法生成数据文件"));

    QDir dir(dataDir);
    const QString shownDir = QDir::toNativeSeparators(QFileInfo(dataDir).absoluteFilePath());
    if (!dir.exists() && !QDir().mkpath(dataDir))
        throw BuildError(QStringLiteral("无法建立数据文件夹：%1").arg(shownDir));
    if (!QFileInfo(dataDir).isWritable())
        throw BuildError(QStringLiteral("数据文件夹不能写入：%1，请让这个文件夹可以写入，然后再试").arg(shownDir));

    const QStringList names = {bankFileName(), scoreFileName(), keyFileName()};
    QStringList existing;
    for (const QString& n : names)
        if (QFileInfo::exists(dir.filePath(n)))
            existing << n;
    if (!existing.isEmpty() && !overwrite)
        throw BuildError(QStringLiteral("数据文件夹%1中已有%2，不会覆盖。要替换它们，请加上 --overwrite。")
                             .arg(shownDir, existing.join(QStringLiteral("、"))));
    // A journal beside a database belongs to it: replacing the database under a running program, or
    // under a journal left by a crash, would mix the old journal into the new file.
    for (const QString& n : {bankFileName(), scoreFileName()})
        for (const QString& side : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            if (QFileInfo::exists(dir.filePath(n + side)))
                throw BuildError(QStringLiteral("%1正在被练习程序使用，或上次没有正常关闭（有%2）。请先关闭练习程序，"
                                                "或打开一次练习程序再退出，然后重试")
                                     .arg(n, n + side));

    TemporaryFiles temp(dir);
    const QString bankTemp = temp.make(bankFileName());
    const QString scoreTemp = temp.make(scoreFileName());
    const QString keyTemp = temp.make(keyFileName());
    try {
        writeBankFile(bankTemp, set, keys);
        writeScoreFile(scoreTemp, set, keys);
        saveStoreKeys(keyTemp, keys);
    } catch (const StoreError& e) {
        // The engine names the working copy, a file the user never sees.
        if (e.fault() == StoreFault::DiskFull)
            throw BuildError(
                QStringLiteral("磁盘空间不足，无法在%1中生成数据文件，请先腾出空间，然后重试").arg(shownDir));
        throw;
    }
    if (!overwrite)
        for (const QString& n : names)
            if (QFileInfo::exists(dir.filePath(n)))
                throw BuildError(QStringLiteral("数据文件夹%1中已有%2，不会覆盖").arg(shownDir, n));
    const QString temps[] = {bankTemp, scoreTemp, keyTemp};
    for (int i = 0; i < 3; ++i) {
        putInPlace(temps[i], dir.filePath(names[i]));
        temp.placed(temps[i]);
    }

    for (const auto& [name, right] : {std::pair{wrongToneFileName(), false}, std::pair{rightToneFileName(), true}}) {
        const QString path = dir.filePath(name);
        if (overwrite || !QFileInfo::exists(path))
            writeFileBytes(path, synthesiseTone(right));
    }
}

namespace {

// The bank tables of test.dat; a bank's body table is part of its bank, not a bank of its own.
QStringList bankTablesOf(Connection& c)
{
    QStringList tables;
    auto names = c.prepare(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    while (names->step()) {
        const QString name = names->column(0).toString();
        // The record of an unfinished mock exam is the learner's state of the moment, not a bank.
        if (name.compare(QLatin1String("zhang"), Qt::CaseInsensitive) != 0 &&
            !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) && !isProgramRecordTable(name) &&
            !isReviewTable(name) && isBankTableName(name))
            tables << name;
    }
    names.reset();
    const QStringList all = tables;
    for (const QString& table : all)
        tables.removeAll(bodyTableOf(c, table));
    return tables;
}

} // namespace

namespace {

// One data file the upgrade replaces: the key it opens with now, its copy and the name it is kept as.
struct UpgradedFile {
    QString name;
    QString path;
    QString kept;
    QByteArray key;
    QString copy;
    bool placed = false;
};

// The key a data file opens with: `next` when it has it already (a raw key fails at once), else
// `current` (throws the store's error when neither opens it).
QByteArray keyOf(const QString& path, const QByteArray& current, const QByteArray& next)
{
    if (next != current) {
        try {
            Connection c;
            c.open(path, next);
            return next;
        } catch (const StoreError& e) {
            if (e.fault() != StoreFault::NotADataFile)
                throw;
        }
    }
    Connection c;
    c.open(path, current);
    return current;
}

void refuseJournal(const QString& path, const QString& name)
{
    // Closing the last connection folds the log into the file; a log still there belongs to a
    // running program (or a crash), and a copy of the file alone would miss it.
    for (const QString& side : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(path + side))
            throw BuildError(QStringLiteral("%1正在被练习程序使用，或上次没有正常关闭（有%2）。请先关闭练习程序，"
                                            "或打开一次练习程序再退出，然后重试")
                                 .arg(name, name + side));
}

// The name a file is kept under must be free. One that is the file itself was kept by an upgrade
// stopped before the copy took its place, and is given up.
void clearKeptName(const QString& path, const QString& kept)
{
    if (!QFileInfo::exists(kept))
        return;
    std::error_code ec;
    if (std::filesystem::equivalent(QFile::encodeName(path).toStdString(), QFile::encodeName(kept).toStdString(), ec) &&
        QFile::remove(kept))
        return;
    throw BuildError(
        QStringLiteral("数据文件夹中已有%1（上次转换前的备份），请先把它移走").arg(QDir::toNativeSeparators(kept)));
}

// Keeps `path` under the name `kept` as well (a second name of the same file), so that `path` is
// there at every moment until its replacement is renamed over it.
void keepBeside(const QString& path, const QString& kept)
{
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(path).toStdString(), QFile::encodeName(kept).toStdString(), ec);
    if (ec && !QFile::copy(path, kept))
        throw BuildError(QStringLiteral("无法保留原文件：%1").arg(QDir::toNativeSeparators(kept)));
}

// Opens the finished copy with the key it must have now and checks every page.
void checkWithKey(const QString& copy, const QByteArray& key, const QString& what)
{
    Connection c;
    c.open(copy, key);
    const QString check = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QLatin1String("ok"))
        throw BuildError(QStringLiteral("转换后的%1没有通过检查（%2），数据文件没有改动").arg(what, check));
}

} // namespace

UpgradeResult upgradeDataFolder(const QString& dataDir, const std::function<void(UpgradeStep)>& afterStep)
{
    const auto step = [&](UpgradeStep s) {
        if (afterStep)
            afterStep(s);
    };
    const QDir dir(dataDir);
    const QString keyPath = dir.filePath(keyFileName());
    const QString stagedKeyPath = dir.filePath(upgradedKeyFileName());
    const QString keptKeyPath = dir.filePath(QStringLiteral("drill-before-upgrade.key"));
    const StoreKeys current = loadStoreKeys(keyPath);
    // The key the folder ends with: that of an upgrade stopped between its steps, the raw key it has,
    // or a fresh one.
    const bool staged = QFileInfo::exists(stagedKeyPath);
    StoreKeys next = current;
    if (staged) {
        next = loadStoreKeys(stagedKeyPath);
        if (next.bankAlphabet != current.bankAlphabet || next.settingsAlphabet != current.settingsAlphabet)
            throw BuildError(QStringLiteral("%1与%2不是同一次生成的，请先把%2移走")
                                 .arg(keyFileName(), QDir::toNativeSeparators(stagedKeyPath)));
    } else if (current.kind == StoreKeys::Kind::Password) {
        next = generateStoreKeys();
        next.bankAlphabet = current.bankAlphabet;
        next.settingsAlphabet = current.settingsAlphabet;
    }
    const bool newKey = next.databaseKey != current.databaseKey;
    // Working copies of an upgrade that was stopped: enciphered with a key that is gone.
    for (const QString& name : dir.entryList(
             {QStringLiteral(".%1.*.tmp*").arg(bankFileName()), QStringLiteral(".%1.*.tmp*").arg(scoreFileName())},
             QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));

    UpgradedFile bankFile{
        bankFileName(), dir.filePath(bankFileName()), dir.filePath(QStringLiteral("test-before-upgrade.dat")), {}, {},
        false};
    UpgradedFile scoreFile{scoreFileName(),
                           dir.filePath(scoreFileName()),
                           dir.filePath(QStringLiteral("score-before-upgrade.dat")),
                           {},
                           {},
                           false};
    bankFile.key = keyOf(bankFile.path, current.databaseKey, next.databaseKey);
    scoreFile.key = keyOf(scoreFile.path, current.databaseKey, next.databaseKey);
    QStringList oneTable;
    {
        Connection c;
        c.open(bankFile.path, bankFile.key);
        for (const QString& table : bankTablesOf(c))
            if (bodyTableOf(c, table).isEmpty())
                oneTable << table;
    }
    QList<UpgradedFile*> files;
    if (!oneTable.isEmpty() || bankFile.key != next.databaseKey)
        files << &bankFile;
    if (scoreFile.key != next.databaseKey)
        files << &scoreFile;
    if (files.isEmpty() && !newKey)
        return {};
    for (UpgradedFile* f : std::as_const(files)) {
        refuseJournal(f->path, f->name);
        clearKeptName(f->path, f->kept);
    }
    if (newKey)
        clearKeptName(keyPath, keptKeyPath);

    // The work runs on copies, which replace the files only once both are whole and checked; the
    // files as they were stay beside them.
    qint64 room = 0;
    for (const UpgradedFile* f : std::as_const(files))
        room += QFileInfo(f->path).size();
    const QString shownBank = QDir::toNativeSeparators(QFileInfo(bankFile.path).absoluteFilePath());
    const auto noRoom = [&] {
        return BuildError(QStringLiteral("磁盘空间不足，无法转换%1：转换时要另写一份数据文件（约%2 MB），"
                                         "请先腾出空间，然后重试")
                              .arg(shownBank)
                              .arg((room + 1024 * 1024 - 1) / (1024 * 1024)));
    };
    if (QStorageInfo(dir).bytesAvailable() < room)
        throw noRoom();
    TemporaryFiles temp(dir);
    for (UpgradedFile* f : std::as_const(files)) {
        f->copy = temp.make(f->name);
        if (!QFile::copy(f->path, f->copy)) {
            if (QStorageInfo(dir).bytesAvailable() < room)
                throw noRoom();
            throw BuildError(QStringLiteral("无法复制%1").arg(QDir::toNativeSeparators(f->path)));
        }
        if (f == &bankFile)
            step(UpgradeStep::BankCopied);
    }
    try {
        if (!bankFile.copy.isEmpty()) {
            {
                Connection c;
                c.open(bankFile.copy, bankFile.key);
                for (const QString& table : oneTable)
                    upgradeBankTable(c, table);
                if (!oneTable.isEmpty()) {
                    // The old tables' pages are free now: VACUUM gives them back. Its scratch copy goes
                    // to a temporary file with a small cache, not memory, and must be enciphered in the
                    // file's own page size, which this engine takes from its process-wide default: with
                    // the default, every page read back from the scratch file is damaged.
                    const QByteArray pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toString().toLatin1();
                    c.executeRaw(QStringLiteral("PRAGMA temp_store=FILE"));
                    c.executeRaw(QStringLiteral("PRAGMA cache_size=-1024"));
                    c.executeRaw(QStringLiteral("PRAGMA cipher_default_page_size=") + QString::fromLatin1(pageSize));
                    try {
                        c.executeRaw(QStringLiteral("VACUUM"));
                    } catch (...) {
                        c.executeRaw(QStringLiteral("PRAGMA cipher_default_page_size=1024"));
                        throw;
                    }
                    c.executeRaw(QStringLiteral("PRAGMA cipher_default_page_size=1024"));
                }
                if (bankFile.key != next.databaseKey)
                    c.rekey(next.databaseKey);
            }
            checkWithKey(bankFile.copy, next.databaseKey, QStringLiteral("题库"));
            step(UpgradeStep::BankReady);
        }
        if (!scoreFile.copy.isEmpty()) {
            {
                Connection c;
                c.open(scoreFile.copy, scoreFile.key);
                c.rekey(next.databaseKey);
            }
            checkWithKey(scoreFile.copy, next.databaseKey, scoreFileName());
            step(UpgradeStep::ScoreReady);
        }
    } catch (const StoreError& e) {
        // The engine names the working copy, a file the user never sees.
        if (e.fault() == StoreFault::DiskFull)
            throw noRoom();
        throw;
    }

    // From here on the new key file is there first and drill.key is replaced last: whatever stops
    // the upgrade, each file opens with one of the two keys.
    bool stagedHere = false;
    bool keyKept = false;
    try {
        if (newKey && !staged) {
            saveStoreKeys(stagedKeyPath, next);
            stagedHere = true;
            step(UpgradeStep::KeyStaged);
        }
        for (UpgradedFile* f : std::as_const(files)) {
            keepBeside(f->path, f->kept);
            putInPlace(f->copy, f->path);
            temp.placed(f->copy);
            f->placed = true;
            step(f == &bankFile ? UpgradeStep::BankPlaced : UpgradeStep::ScorePlaced);
        }
        if (newKey) {
            keepBeside(keyPath, keptKeyPath);
            keyKept = true;
            step(UpgradeStep::KeyKept);
            putInPlace(stagedKeyPath, keyPath);
            keyKept = false;
            stagedHere = false;
        }
    } catch (...) {
        // Back to the folder as it was: the files first, then the key file that opened them.
        if (keyKept)
            QFile::remove(keptKeyPath);
        for (auto it = files.crbegin(); it != files.crend(); ++it)
            if ((*it)->placed)
                putInPlace((*it)->kept, (*it)->path);
        if (stagedHere)
            QFile::remove(stagedKeyPath);
        throw;
    }

    UpgradeResult result;
    result.movedBanks = oneTable;
    result.rekeyed = newKey || files.contains(&scoreFile);
    for (const UpgradedFile* f : std::as_const(files))
        result.keptFiles << QFileInfo(f->kept).fileName();
    if (newKey)
        result.keptFiles << QFileInfo(keptKeyPath).fileName();
    step(UpgradeStep::KeyPlaced);
    return result;
}

SourceSet readDataFolder(const QString& dataDir)
{
    const QDir dir(dataDir);
    SourceSet set;
    const StoreKeys keys = loadFolderKeys(dataDir);
    {
        Connection c;
        openDataFile(c, dir.filePath(bankFileName()), keys);
        auto chapters = c.prepare(QStringLiteral("select tbn, zjh from zhang order by rowid"));
        while (chapters->step())
            set.chapters.append({chapters->column(0).toString(), chapters->column(1).toString()});
        for (const QString& table : bankTablesOf(c)) {
            QVector<SourceQuestion>& questions = set.banks[table];
            const QString origin = QStringLiteral("%1（%2）").arg(bankFileName(), table);
            for (QuestionRow& row : readQuestionRows(c, table, keys.bankAlphabet))
                questions.append({std::move(row), origin});
        }
    }
    Connection c;
    openDataFile(c, dir.filePath(scoreFileName()), keys);
    Recordset rows(c, QStringLiteral("select * from regid order by rowid"), CursorKind::ForwardOnly);
    for (; !rows.eof(); rows.moveNext())
        set.settings.append(settingsRowAt(rows, keys.settingsAlphabet));
    return set;
}
