// The answer boards on a screen of twice the density (run with QT_SCALE_FACTOR=2): a board keeps its
// size in centimetres, so it has twice the pixels each way, and its pictures use those pixels: the
// calculator has the detail to fill them and a question picture shrunk to its pane keeps every pixel
// column it can show.
#include "board/PicturePane.h"
#include "exam/ExamAssembly.h"
#include "exam/Formcsdt.h"
#include "platform/Widgets.h"
#include "store/SettingsRecord.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// A picture of one-pixel black and white columns: any scaling through fewer pixels turns it grey.
QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestHighDensity : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void boardKeepsItsPhysicalSize();
    void shrunkPictureUsesTheScreensPixels();
};

void TestHighDensity::boardKeepsItsPhysicalSize()
{
    WindowRig rig(TestData::bank({QStringLiteral("模拟卷")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    rig.hub->registerWindowClass<Formcsdt>(QStringLiteral("Formcsdt"));
    AppContext& c = rig.ctx();
    LoadSettingsRecord(c);
    c.bank.BankTable = QStringLiteral("cwkjzt13");
    OpenQuestionBankStore(c);
    QCOMPARE(AssembleExamPaper(c, 1, QStringLiteral("模拟卷")), ExamPaperResult::Ready);
    auto* b = qobject_cast<Formcsdt*>(rig.hub->show(QStringLiteral("Formcsdt")));
    QVERIFY(b);
    b->Timer1->stop();
    QCOMPARE(b->devicePixelRatioF(), 2.0);
    // Its size in design units is unchanged; on the screen that is twice the pixels each way.
    QCOMPARE(b->size(), QSize(843, 681));
    const QPixmap shot = b->grab();
    QCOMPARE(shot.size(), QSize(2 * 843, 2 * 681));
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    // The calculator has the pixels for the screen, also on a board maximised to twice its size.
    const QPixmap calculator = b->Image1->pixmap();
    QVERIFY(calculator.width() >= 2 * 2 * b->Image1->width());
    QVERIFY(calculator.height() >= 2 * 2 * b->Image1->height());
}

void TestHighDensity::shrunkPictureUsesTheScreensPixels()
{
    PicturePane pane;
    pane.resize(600, 100);
    // 1,200 pixel columns in a pane 600 wide: at twice the density the screen has them all.
    QVERIFY(pane.loadData(png(stripes(1200, 100))));
    pane.show();
    const QRect picture = pane.pictureRect();
    QCOMPARE(picture.size(), QSize(600, 50));
    const QImage shown = pane.grab().toImage();
    const int y = 2 * picture.center().y();
    QCOMPARE(shown.width(), 1200);
    int sharp = 0;
    for (int x = 2 * picture.left(); x < 2 * picture.right(); ++x) {
        const int grey = qGray(shown.pixel(x, y));
        if (grey < 40 || grey > 215)
            ++sharp;
    }
    QVERIFY2(sharp > 1150, qPrintable(QString::number(sharp)));
    QVERIFY(qGray(shown.pixel(2 * picture.left() + 100, y)) != qGray(shown.pixel(2 * picture.left() + 101, y)));
}

QTEST_MAIN(TestHighDensity)
#include "test_high_density.moc"
