// The picture pane and ShowQuestionPicture: the picture file always holds exactly the current
// question's picture, the pane recognises pictures by their bytes and gives nothing away.
#include "board/AppContext.h"
#include "board/PicturePane.h"
#include "board/QuestionPictures.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, QColor(200, 30, 30));
    return image;
}

// Qt writes no GIF, so the smallest well-formed one is spelt out: one white pixel.
QByteArray tinyGif()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

// Bytes of an exact length, each position different from its neighbours so a shifted part shows.
QByteArray patternBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 1024) & 0xFF);
    return b;
}

// A bank whose questions carry the given pictures (nothing = null), in id order from 1.
struct PictureBank {
    TestData data;

    explicit PictureBank(const QVector<std::optional<QByteArray>>& pictures)
    {
        QVector<SourceQuestion> qs;
        for (int i = 0; i < pictures.size(); ++i)
            qs << TestData::q(i + 1, 5, 1, QStringLiteral("12"));
        data.build(TestData::bank({QStringLiteral("第一章")}, qs));
        OpenQuestionBankStore(ctx());
        ctx().session.SessionPaper = std::make_unique<Recordset>(
            *ctx().QuestionBankStore, QStringLiteral("select * from cwkjzt13 order by id"), CursorKind::Keyset);
        // Written after the build, through the cursor: the builder only takes bytes that are pictures,
        // these tests also need empty and arbitrary ones.
        Recordset& rs = *ctx().session.SessionPaper;
        for (int i = 0; i < pictures.size(); ++i) {
            rs.setAbsolutePosition(i + 1);
            rs.setField(QStringLiteral("pic"), pictures[i] ? QVariant(*pictures[i]) : QVariant());
            rs.update();
        }
        rs.moveFirst();
    }
    ~PictureBank()
    {
        ctx().session.SessionPaper.reset();
        CloseQuestionBankStore(ctx());
    }
    AppContext& ctx() { return data.ctx(); }
    void moveTo(int position) { ctx().session.SessionPaper->setAbsolutePosition(position); }
};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
  private slots:
    void nullPictureHidesThePaneAndTheNextShowsIt();
    void fileHoldsExactlyTheCurrentPicture();
    void recognisesPictureKindsFromTheBytes_data();
    void recognisesPictureKindsFromTheBytes();
    void bytesThatAreNoPictureLeaveThePaneEmpty();
    void unwritableFolderIsToldInThePane();
    void scalesToWidthAndScrollsTallPictures();
    void offersNoContextMenuAndNoCopy();
};

void TestPictures::nullPictureHidesThePaneAndTheNextShowsIt()
{
    const QByteArray png = encode(sample(40, 20), "PNG");
    PictureBank bank({std::nullopt, png, std::nullopt});
    QWidget board;
    PicturePane pane(&board);
    QSignalSpy loads(&pane, &PicturePane::loadFinished);

    bank.moveTo(1);
    QVERIFY(!ShowQuestionPicture(bank.ctx(), pane));
    QVERIFY(pane.isHidden());
    QCOMPARE(loads.count(), 0);

    bank.moveTo(2);
    QVERIFY(ShowQuestionPicture(bank.ctx(), pane));
    QVERIFY(!pane.isHidden());
    QVERIFY(pane.hasPicture());
    QCOMPARE(pane.picture().size(), QSize(40, 20));
    QCOMPARE(pane.location(), pictureFilePath(bank.ctx()));
    QCOMPARE(loads.count(), 1);
    QCOMPARE(loads.last().value(0).toBool(), true);

    // A later question without a picture hides the pane and leaves the file as it was.
    bank.moveTo(3);
    QVERIFY(!ShowQuestionPicture(bank.ctx(), pane));
    QVERIFY(pane.isHidden());
    QCOMPARE(fileBytes(pictureFilePath(bank.ctx())), png);
}

void TestPictures::fileHoldsExactlyTheCurrentPicture()
{
    // Sizes around the 1024-byte parts: a remainder only, exactly one part, both, none at all.
    const QVector<int> sizes{2500, 500, 1024, 0, 2048, 1, 2500};
    QVector<std::optional<QByteArray>> pictures;
    for (int s : sizes)
        pictures << patternBytes(s);
    PictureBank bank(pictures);
    PicturePane pane;
    const QString file = pictureFilePath(bank.ctx());
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("msado24.tlb"));
    QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(bank.ctx().pictureDir).absoluteFilePath());

    for (int i = 0; i < sizes.size(); ++i) {
        bank.moveTo(i + 1);
        ShowQuestionPicture(bank.ctx(), pane);
        QVERIFY(QFileInfo::exists(file));
        const QByteArray written = fileBytes(file);
        QCOMPARE(written.size(), qsizetype(sizes[i]));
        QVERIFY2(written == *pictures[i], qPrintable(QStringLiteral("picture of %1 bytes").arg(sizes[i])));
        // A picture field that is there, even empty, shows the pane.
        QVERIFY(!pane.isHidden());
    }
}

void TestPictures::recognisesPictureKindsFromTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << encode(sample(30, 12), "PNG") << QByteArray("png") << QSize(30, 12);
    QTest::newRow("jpeg") << encode(sample(32, 16), "JPEG") << QByteArray("jpeg") << QSize(32, 16);
    QTest::newRow("gif") << tinyGif() << QByteArray("gif") << QSize(1, 1);
    QTest::newRow("bmp") << encode(sample(9, 7), "BMP") << QByteArray("bmp") << QSize(9, 7);
}

void TestPictures::recognisesPictureKindsFromTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kind);
    QFETCH(QSize, size);
    QVERIFY(!bytes.isEmpty());
    // Through the question's picture field and the file whose name says nothing of the kind.
    PictureBank bank({bytes});
    PicturePane pane;
    bank.moveTo(1);
    QVERIFY(ShowQuestionPicture(bank.ctx(), pane));
    QVERIFY(pane.hasPicture());
    QCOMPARE(pane.format(), kind);
    QCOMPARE(pane.picture().size(), size);
}

void TestPictures::bytesThatAreNoPictureLeaveThePaneEmpty()
{
    PictureBank bank({QByteArray("this is not a picture at all, just text"), encode(sample(8, 8), "PNG"),
                      QByteArray("\x89PNG\r\n\x1a\n broken after the signature")});
    PicturePane pane;
    QSignalSpy loads(&pane, &PicturePane::loadFinished);

    bank.moveTo(1);
    ShowQuestionPicture(bank.ctx(), pane);
    QVERIFY(!pane.hasPicture());
    QVERIFY(pane.format().isEmpty());
    QCOMPARE(loads.count(), 1);
    QCOMPARE(loads.last().value(0).toBool(), false);

    // A picture after the garbage shows; garbage after a picture empties the pane again.
    bank.moveTo(2);
    ShowQuestionPicture(bank.ctx(), pane);
    QVERIFY(pane.hasPicture());
    bank.moveTo(3);
    ShowQuestionPicture(bank.ctx(), pane);
    QVERIFY(!pane.hasPicture());
    QCOMPARE(loads.count(), 3);
    pane.resize(100, 50);
    pane.grab(); // painting an empty pane is fine
}

// A picture file that cannot be written is said in the pane, in place of the picture, and handed to
// the board to tell; the next question's picture that can be written shows again.
void TestPictures::unwritableFolderIsToldInThePane()
{
    const QByteArray png = encode(sample(8, 8), "PNG");
    PictureBank bank({png, png});
    const QString writable = bank.ctx().pictureDir;
    bank.ctx().pictureDir = QDir(bank.data.dir()).filePath(QStringLiteral("no/such/folder"));
    PicturePane pane;
    pane.hide();
    bank.moveTo(1);
    QString error;
    QVERIFY(!ShowQuestionPicture(bank.ctx(), pane, &error));
    QVERIFY(!pane.isHidden());
    QVERIFY(!pane.hasPicture());
    QVERIFY(!QFileInfo::exists(pictureFilePath(bank.ctx())));
    QVERIFY2(error.startsWith(QStringLiteral("本题的图片无法显示")), qPrintable(error));
    QVERIFY(error.contains(QDir::toNativeSeparators(pictureFilePath(bank.ctx()))));
    QCOMPARE(pane.notice(), error);
    pane.resize(200, 100);
    pane.grab(); // the notice paints

    bank.ctx().pictureDir = writable;
    bank.moveTo(2);
    error.clear();
    QVERIFY(ShowQuestionPicture(bank.ctx(), pane, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(pane.notice().isEmpty());
    QVERIFY(pane.hasPicture());
}

void TestPictures::scalesToWidthAndScrollsTallPictures()
{
    PicturePane pane;
    pane.resize(200, 100);
    QVERIFY(pane.loadData(encode(sample(400, 100), "PNG")));
    QCOMPARE(pane.pictureRect(), QRect(0, 25, 200, 50));
    // A tall picture keeps a readable size and scrolls instead of shrinking to the height.
    QVERIFY(pane.loadData(encode(sample(100, 400), "PNG")));
    QCOMPARE(pane.pictureRect(), QRect(50, 0, 100, 400));
    QCOMPARE(pane.scrollRange(), 300);
    pane.setScrollOffset(120);
    QCOMPARE(pane.pictureRect().top(), -120);
    QVERIFY(pane.loadData(encode(sample(400, 800), "PNG")));
    QCOMPARE(pane.pictureRect().size(), QSize(200, 400));
    QCOMPARE(pane.scrollOffset(), 0);
    // A small picture is not blown up.
    QVERIFY(pane.loadData(encode(sample(40, 20), "PNG")));
    QCOMPARE(pane.pictureRect(), QRect(80, 40, 40, 20));
    const QImage shot = pane.grab().toImage();
    QCOMPARE(shot.pixelColor(85, 50), QColor(200, 30, 30));
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::white));
}

void TestPictures::offersNoContextMenuAndNoCopy()
{
    QWidget board;
    board.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy boardMenu(&board, &QWidget::customContextMenuRequested);
    PicturePane pane(&board);
    pane.resize(100, 60);
    QVERIFY(pane.loadData(encode(sample(40, 20), "PNG")));

    // Refused at the pane: the request does not travel on to the board behind it either.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), pane.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&pane, &request);
    QCOMPARE(boardMenu.count(), 0);
    QVERIFY(!QApplication::activePopupWidget());

    // No focus, no selection: copy and cut keys never reach it and the clipboard keeps its text.
    QCOMPARE(pane.focusPolicy(), Qt::NoFocus);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(pane.hasPicture());
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
