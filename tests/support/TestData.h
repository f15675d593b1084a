#pragma once
#include "BankBuilder.h"
#include "board/AppContext.h"

#include <QColor>
#include <QTemporaryDir>

// A data folder in a temporary directory, made by the bank builder from a few lines, and an
// application context pointing at it. The folder is removed with the object.
class TestData {
  public:
    // The key file's kind: raw, as the bank builder makes it, or a password, as earlier builds did.
    explicit TestData(StoreKeys::Kind kind = StoreKeys::Kind::Raw);
    // Builds test.dat, score.dat and drill.key from the set, with one settings row (the brand texts of
    // a test installation) when the set has none, and points the context at them.
    void build(const SourceSet& set);
    // One question in a line: TestData::q(101, 1, 1, "2") is a single choice of chapter 1 with key B.
    static SourceQuestion q(int id, int tx, int th, const QString& da, int selnum = 1, int rightnum = 1,
                            bool bz = false);
    // A set with the bank table "cwkjzt13" holding `questions`, and one zhang row of the catalogue's
    // chapter key "cwkjztsj" for each caption of `chapters`, in order.
    static SourceSet bank(const QStringList& chapters, const QVector<SourceQuestion>& questions);
    // Board colours all different from each other, so a colour given to the wrong role shows.
    static BoardColours distinctColours();
    // A small PNG of one colour, for questions with a picture.
    static QByteArray pngBytes(int width, int height, const QColor& colour);

    QString dir() const { return m_dir.path(); }
    AppContext& ctx() { return m_ctx; }
    StoreKeys keys() const { return m_keys; }

    // One column of question `id` in the bank table "cwkjzt13", read on a connection of its own.
    QVariant bankValue(int id, const QString& column);
    // The single value of a statement on score.dat, read on a connection of its own.
    QVariant scoreValue(const QString& sql);

  private:
    QTemporaryDir m_dir;
    StoreKeys m_keys;
    AppContext m_ctx;
};
