#include "StoreTests.h"
#include "store/CodePage936.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"

#include <QRegularExpression>
#include <QtTest>
#include <iconv.h>
#include <optional>

using fixture::bankAlphabet;
using fixture::settingsAlphabet;

namespace {

QString fromIndexes(const QString& alphabet, const QList<int>& indexes)
{
    QString s;
    for (int i : indexes)
        s += alphabet.at(i);
    return s;
}

// glibc's converter, an implementation independent of the one under test.
std::optional<QByteArray> iconvConvert(const char* to, const char* from, const QByteArray& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.constData());
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    const size_t flushed = r == size_t(-1) ? r : iconv(cd, nullptr, nullptr, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1) || flushed == size_t(-1))
        return std::nullopt;
    out.resize(out.size() - qsizetype(ol));
    return out;
}
std::optional<QByteArray> iconvEncode(const QString& text)
{
    return iconvConvert("CP936", "UTF-8", text.toUtf8());
}
std::optional<QString> iconvDecode(const QByteArray& bytes)
{
    const auto utf8 = iconvConvert("UTF-8", "CP936", bytes);
    return utf8 ? std::optional<QString>(QString::fromUtf8(*utf8)) : std::nullopt;
}

using Cipher = QString (*)(const QString&, const QString&);

QString longChineseText()
{
    return QStringLiteral("企业在资产负债表日对以公允价值计量且其变动计入当期损益的金融资产进行计量，"
                          "其公允价值变动应计入的会计科目是（　）。A、投资收益B、资本公积C、公允价值变动损益"
                          "D、营业外收入，金额为１２０００元€。");
}

} // namespace

class TestTextCipher : public QObject {
    Q_OBJECT

  private slots:
    void alphabetsOfTheFixtureAreValid()
    {
        QVERIFY(isValidCipherAlphabet(bankAlphabet));
        QVERIFY(isValidCipherAlphabet(settingsAlphabet));
    }

    // Cipher texts written index by index, read back with both variants.
    void decipherByIndexes_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QString>("plain");
        // 0xB0 0xA1 is "啊". The first pair is the worked example: byte 176, key 3 -> 55 and 27.
        QTest::newRow("worked example, bank") << true << QList<int>{55, 27, 37, 24} << QStringLiteral("啊");
        // Settings variant: D = 8, so the same byte and key give 55 and 3 + 2*8.
        QTest::newRow("worked example, settings") << false << QList<int>{55, 19, 37, 16} << QStringLiteral("啊");
        // A lone last character is the byte equal to its index (49 is "1").
        QTest::newRow("odd length, one character") << true << QList<int>{49} << QStringLiteral("1");
        QTest::newRow("odd length after a pair") << true << QList<int>{55, 27, 37, 24, 50} << QStringLiteral("啊2");
        QTest::newRow("odd length, settings") << false << QList<int>{52} << QStringLiteral("4");
        // 0x80 on its own is the euro sign in code page 936: 128 = 4 + 2*62, key 0.
        QTest::newRow("euro sign") << true << QList<int>{4, 24} << QStringLiteral("€");
        // Above 255: 61 + 4*62 = 309. The bytes decoded before are dropped as well.
        QTest::newRow("value above 255") << true << QList<int>{61, 48} << QString();
        QTest::newRow("value above 255 after a good pair") << true << QList<int>{55, 27, 37, 24, 61, 48} << QString();
        QTest::newRow("value above 255, settings") << false << QList<int>{61, 32} << QString();
        // A lone lead byte (0xB0) is not a character of the code page: it reads as the replacement
        // character, and what comes before it stays.
        QTest::newRow("unfinished double byte") << true << QList<int>{55, 27} << QStringLiteral("\uFFFD");
        QTest::newRow("good pair, then an unfinished one")
            << true << QList<int>{55, 27, 37, 24, 55, 27} << QStringLiteral("啊\uFFFD");
    }
    void decipherByIndexes()
    {
        QFETCH(bool, bank);
        QFETCH(QList<int>, indexes);
        QFETCH(QString, plain);
        const QString& alphabet = bank ? bankAlphabet : settingsAlphabet;
        const QString cipher = fromIndexes(alphabet, indexes);
        const QString got = bank ? DecipherText(cipher, alphabet) : DecipherSetting(cipher, alphabet);
        QCOMPARE(got, plain);
        QCOMPARE(got.isNull() || got.isEmpty(), plain.isEmpty());
    }

    void workedExampleEnciphers()
    {
        // The first byte of "啊" is 176; whatever key was drawn, the pair must decode to it.
        for (int round = 0; round < 50; ++round) {
            const QString c = EncipherText(QStringLiteral("啊"), bankAlphabet);
            QCOMPARE(c.size(), 4);
            const int p = bankAlphabet.indexOf(c[0]);
            const int q = bankAlphabet.indexOf(c[1]);
            QVERIFY(p >= 0 && q >= 0);
            QCOMPARE((p + q / 12 * 62) ^ (q % 12), 176);
        }
    }

    void foreignCharacterInCipherGivesEmpty_data()
    {
        QTest::addColumn<QString>("cipher");
        const QString good = EncipherText(QStringLiteral("财务"), bankAlphabet);
        QTest::newRow("punctuation") << good + QStringLiteral("!") + bankAlphabet[0];
        QTest::newRow("space in a pair") << bankAlphabet.left(1) + QStringLiteral(" ") + good;
        QTest::newRow("Chinese character") << good + QStringLiteral("中");
        QTest::newRow("full-width letter") << QStringLiteral("Ａ") + good;
        QTest::newRow("lone foreign last character") << good + QStringLiteral("-");
    }
    void foreignCharacterInCipherGivesEmpty()
    {
        QFETCH(QString, cipher);
        QVERIFY(DecipherText(cipher, bankAlphabet).isEmpty());
        QVERIFY(DecipherSetting(cipher, bankAlphabet).isEmpty());
    }

    void emptyInputGivesEmpty()
    {
        QVERIFY(DecipherText(QString(), bankAlphabet).isEmpty());
        QVERIFY(EncipherText(QString(), bankAlphabet).isEmpty());
        QVERIFY(DecipherSetting(QString(), settingsAlphabet).isEmpty());
        QVERIFY(EncipherSetting(QString(), settingsAlphabet).isEmpty());
        QVERIFY(DecipherText(QStringLiteral(""), bankAlphabet).isEmpty());
        QVERIFY(EncipherSetting(QStringLiteral(""), settingsAlphabet).isEmpty());
    }

    void freshKeysEveryTime_data()
    {
        QTest::addColumn<bool>("bank");
        QTest::newRow("bank") << true;
        QTest::newRow("settings") << false;
    }
    void freshKeysEveryTime()
    {
        QFETCH(bool, bank);
        const QString& alphabet = bank ? bankAlphabet : settingsAlphabet;
        const Cipher encipher = bank ? EncipherText : EncipherSetting;
        const Cipher decipher = bank ? DecipherText : DecipherSetting;
        const QString plain = longChineseText();
        const QString first = encipher(plain, alphabet);
        const QString second = encipher(plain, alphabet);
        QCOMPARE(first.size(), 2 * encodeCp936(plain)->size());
        QVERIFY(first != second);
        QCOMPARE(decipher(first, alphabet), plain);
        QCOMPARE(decipher(second, alphabet), plain);

        // Keys stay in the variant's range and every second index below 4 * D + the largest key.
        const int divisor = bank ? 12 : 8;
        const int maxKey = bank ? 9 : 5;
        QSet<int> keys;
        for (int i = 1; i < first.size(); i += 2) {
            const int q = alphabet.indexOf(first[i]);
            QVERIFY(q >= 0 && q <= 4 * divisor + maxKey);
            QVERIFY(q % divisor <= maxKey);
            keys.insert(q % divisor);
        }
        QVERIFY2(keys.size() > maxKey / 2, "the keys are hardly random");
    }

    void variantsAreNotInterchangeable()
    {
        const QString plain = longChineseText();
        const QString bankCipher = EncipherText(plain, bankAlphabet);
        const QString settingsCipher = EncipherSetting(plain, bankAlphabet);
        QVERIFY(DecipherSetting(bankCipher, bankAlphabet) != plain);
        QVERIFY(DecipherText(settingsCipher, bankAlphabet) != plain);
        // And one alphabet does not open the other's texts.
        QVERIFY(DecipherText(bankCipher, settingsAlphabet) != plain);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ASCII") << QStringLiteral("Ab1 ,.;:'\"?/\\");
        QTest::newRow("Chinese") << QStringLiteral("财务与会计");
        QTest::newRow("euro") << QStringLiteral("€");
        QTest::newRow("full-width comma") << QStringLiteral("，");
        QTest::newRow("full-width brackets") << QStringLiteral("（）【】");
        QTest::newRow("full-width digits") << QStringLiteral("０１２３４５６７８９");
        QTest::newRow("GBK-only character") << QStringLiteral("丂");
        QTest::newRow("mixed") << QStringLiteral("第1章：货币资金（€100，丂）\r\n下一行\t!");
        QTest::newRow("circled and roman numbers") << QStringLiteral("①②Ⅻ");
        QTest::newRow("pinyin letters") << QStringLiteral("āéǐòüê");
        QTest::newRow("long question") << longChineseText().repeated(8);
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        QCOMPARE(DecipherText(EncipherText(plain, bankAlphabet), bankAlphabet), plain);
        QCOMPARE(DecipherSetting(EncipherSetting(plain, settingsAlphabet), settingsAlphabet), plain);
    }

    // Documented behaviour: a text the code page cannot hold is not stored half-converted.
    void unrepresentableTextEnciphersToEmpty_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("emoji in a question") << QStringLiteral("财务😀会计");
        QTest::newRow("Korean") << QStringLiteral("한국어");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    }
    void unrepresentableTextEnciphersToEmpty()
    {
        QFETCH(QString, plain);
        QVERIFY(EncipherText(plain, bankAlphabet).isEmpty());
        QVERIFY(EncipherSetting(plain, settingsAlphabet).isEmpty());
        QVERIFY(!encodeCp936(plain));
        QVERIFY(!firstUnencodableCp936(plain).isEmpty());
    }

    void badAlphabetGivesEmpty_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("short") << bankAlphabet.left(61);
        QTest::newRow("long") << bankAlphabet + QStringLiteral("x");
        QString repeated = bankAlphabet;
        repeated[1] = repeated[0];
        QTest::newRow("repeated character") << repeated;
        QString punctuation = bankAlphabet;
        punctuation[5] = u'+';
        QTest::newRow("punctuation") << punctuation;
        QTest::newRow("empty") << QString();
    }
    void badAlphabetGivesEmpty()
    {
        QFETCH(QString, alphabet);
        QVERIFY(!isValidCipherAlphabet(alphabet));
        QVERIFY(EncipherText(QStringLiteral("财务"), alphabet).isEmpty());
        QVERIFY(EncipherSetting(QStringLiteral("财务"), alphabet).isEmpty());
        const QString cipher = EncipherText(QStringLiteral("ab"), bankAlphabet);
        QVERIFY(DecipherText(cipher, alphabet).isEmpty());
        QVERIFY(DecipherSetting(cipher, alphabet).isEmpty());
    }
};

class TestCodePage936 : public QObject {
    Q_OBJECT

  private slots:
    void euroIs0x80()
    {
        QCOMPARE(*encodeCp936(QStringLiteral("€")), QByteArray("\x80", 1));
        QCOMPARE(*decodeCp936(QByteArray("\x80", 1)), QStringLiteral("€"));
    }

    void agreesWithIconv_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("select 1 + 2; A-Z a-z ~");
        QTest::newRow("Chinese") << QStringLiteral("企业会计准则第22号——金融工具确认和计量");
        QTest::newRow("euro") << QStringLiteral("€12.5");
        QTest::newRow("full-width punctuation") << QStringLiteral("，。、；：？！“”‘’（）《》【】…—～·");
        QTest::newRow("full-width digits and letters") << QStringLiteral("０１２３４５６７８９ＡＢＣａｂｃ");
        QTest::newRow("GBK extension") << QStringLiteral("丂丄丅丆丏丒");
        QTest::newRow("traditional") << QStringLiteral("財務與會計");
        QTest::newRow("symbols") << QStringLiteral("①⑩⑴Ⅰ￥％‰℃×÷±≤≥≠∑√");
        QTest::newRow("Greek and Cyrillic") << QStringLiteral("αβγΩ АБВ");
        QTest::newRow("pinyin") << QStringLiteral("āáǎàēéěèü");
    }
    void agreesWithIconv()
    {
        QFETCH(QString, text);
        const auto reference = iconvEncode(text);
        QVERIFY(reference);
        const auto ours = encodeCp936(text);
        QVERIFY(ours);
        QCOMPARE(ours->toHex(), reference->toHex());
        QCOMPARE(*decodeCp936(*reference), text);
        QCOMPARE(*iconvDecode(*ours), text);
    }

    // Every character glibc's CP936 can write is written with the same bytes, and every byte pair
    // it can read is read as the same character. (Windows also maps the user-defined areas to the
    // private use area, which glibc leaves out; those are not compared.)
    void agreesWithIconvOverTheWholeCodePage()
    {
        int compared = 0;
        for (char16_t u = 1; u < 0xFFFF; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const QString one(QChar{u});
            const auto reference = iconvEncode(one);
            if (!reference || reference->isEmpty())
                continue;
            const auto ours = encodeCp936(one);
            if (!ours || *ours != *reference)
                QFAIL(qPrintable(QStringLiteral("U+%1 is written as %2, glibc writes %3")
                                     .arg(int(u), 4, 16, QChar(u'0'))
                                     .arg(ours ? QString::fromLatin1(ours->toHex()) : QStringLiteral("nothing"),
                                          QString::fromLatin1(reference->toHex()))));
            ++compared;
        }
        QVERIFY(compared > 21000);

        compared = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const QByteArray pair{char(lead), char(trail)};
                const auto reference = iconvDecode(pair);
                if (!reference)
                    continue;
                const auto ours = decodeCp936(pair);
                if (!ours || *ours != *reference)
                    QFAIL(qPrintable(QStringLiteral("%1 is read as %2, glibc reads %3")
                                         .arg(QString::fromLatin1(pair.toHex()),
                                              ours ? *ours : QStringLiteral("nothing"), *reference)));
                ++compared;
            }
        }
        QVERIFY(compared > 21000);
    }

    // The converters are kept between calls: an error must neither stick nor be lost.
    void errorsDoNotCarryOver()
    {
        for (int round = 0; round < 3; ++round) {
            QVERIFY(!decodeCp936(QByteArray("ab\xB0", 3)));
            QCOMPARE(*decodeCp936(QByteArray("\xB0\xA1", 2)), QStringLiteral("啊"));
            QCOMPARE(*decodeCp936(QByteArray("\xB0", 1) + QByteArray("\xA1", 1)), QStringLiteral("啊"));
            QVERIFY(!decodeCp936(QByteArray("\xA1", 1)));
            QVERIFY(!encodeCp936(QStringLiteral("😀")));
            QCOMPARE(*encodeCp936(QStringLiteral("啊")), QByteArray("\xB0\xA1", 2));
            QCOMPARE(*encodeCp936(QStringLiteral("a")), QByteArray("a"));
            QVERIFY(!encodeCp936(QString(QChar(0xD83D))));
            QCOMPARE(*encodeCp936(QStringLiteral("€")), QByteArray("\x80", 1));
        }
    }

    void invalidBytesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone lead byte") << QByteArray("\xB0", 1);
        QTest::newRow("lead byte at the end") << QByteArray("ab\xD6", 3);
        QTest::newRow("lead byte before a control character") << QByteArray("\x81\x0A", 2);
    }
    void invalidBytesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeCp936(bytes));
        QVERIFY(!iconvDecode(bytes));
    }

    void badBytesReadAsReplacementCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("sound") << QByteArray("a\xB0\xA1", 3) << QStringLiteral("a啊");
        QTest::newRow("lone lead byte") << QByteArray("\xB0", 1) << QStringLiteral("\uFFFD");
        QTest::newRow("lead byte at the end") << QByteArray("ab\xD6", 3) << QStringLiteral("ab\uFFFD");
        QTest::newRow("lead byte before a control character")
            << QByteArray("\x81\x0A", 2) << QStringLiteral("\uFFFD\n");
        QTest::newRow("a stray lead byte in the middle of a question")
            << *encodeCp936(QStringLiteral("资产")) + QByteArray("\x81", 1) + *encodeCp936(QStringLiteral("1负债"))
            << QStringLiteral("资产\uFFFD1负债");
    }
    void badBytesReadAsReplacementCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeCp936Lenient(bytes), text);
    }
};

STORE_TEST(TestTextCipher)
STORE_TEST(TestCodePage936)

#include "TestTextCipher.moc"
