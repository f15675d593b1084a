#include "BuilderMedia.h"
#include "BuildError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>

namespace {

void putLe16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void putLe32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

QString pictureSizeProblem(qint64 width, qint64 height)
{
    if (width <= maxPictureSide && height <= maxPictureSide && width * height <= maxPicturePixels)
        return {};
    return QStringLiteral("图片太大（%1×%2像素；每边最多%3像素，共最多%4万像素）")
        .arg(width)
        .arg(height)
        .arg(maxPictureSide)
        .arg(maxPicturePixels / 10000);
}

QByteArray renderTablePicture(const QString& title, const QStringList& header, const QVector<QStringList>& rows,
                              const QString& note, QString* tooLarge)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw BuildError(QStringLiteral("绘制表格图片需要图形程序环境"));

    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPointSizeF(11);
    QFont headFont = body;
    headFont.setBold(true);
    QFont titleFont = body;
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);

    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics fm(body, &probe);
    const QFontMetrics fh(headFont, &probe);
    const QFontMetrics ft(titleFont, &probe);

    const int margin = 12, padX = 8, padY = 4, gap = 8;
    qsizetype columns = header.size();
    for (const QStringList& r : rows)
        columns = std::max(columns, r.size());

    auto textSize = [](const QFontMetrics& m, const QString& text) {
        int width = 0;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = std::max(width, m.horizontalAdvance(line));
        return QSize(width, int(lines.size()) * m.lineSpacing());
    };

    QVector<int> widths(columns, 0);
    QVector<int> heights;
    QVector<QStringList> grid;
    if (!header.isEmpty())
        grid.append(header);
    grid += rows;
    for (int r = 0; r < grid.size(); ++r) {
        const QFontMetrics& m = (r == 0 && !header.isEmpty()) ? fh : fm;
        int h = m.lineSpacing();
        for (int c = 0; c < grid[r].size(); ++c) {
            const QSize s = textSize(m, grid[r][c]);
            widths[c] = std::max(widths[c], s.width() + 2 * padX);
            h = std::max(h, s.height());
        }
        heights.append(h + 2 * padY);
    }
    int tableWidth = 0, tableHeight = 0;
    for (int w : widths)
        tableWidth += w;
    for (int h : heights)
        tableHeight += h;

    const QSize titleSize = title.isEmpty() ? QSize() : textSize(ft, title);
    const int noteWrap = std::max(tableWidth, 360);
    const QRect noteRect = note.isEmpty()
                               ? QRect()
                               : fm.boundingRect(QRect(0, 0, noteWrap, 100000), Qt::TextWordWrap | Qt::AlignLeft, note);
    const int contentWidth = std::max({tableWidth, titleSize.width(), noteRect.width()});
    const int width = contentWidth + 2 * margin + 1;
    int height = margin + tableHeight + 1 + margin;
    if (!title.isEmpty())
        height += titleSize.height() + gap;
    if (!note.isEmpty())
        height += gap + noteRect.height();
    if (const QString problem = pictureSizeProblem(width, height); !problem.isEmpty()) {
        if (tooLarge)
            *tooLarge = QStringLiteral("表格%1").arg(problem);
        return {};
    }

    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    int y = margin;
    if (!title.isEmpty()) {
        p.setFont(titleFont);
        p.drawText(QRect(margin, y, contentWidth, titleSize.height()), Qt::AlignHCenter | Qt::AlignTop, title);
        y += titleSize.height() + gap;
    }
    const int left = margin + (contentWidth - tableWidth) / 2;
    static const QRegularExpression numeric(QStringLiteral("^[-+−]?[0-9][0-9,.]*%?$"));
    int rowTop = y;
    for (int r = 0; r < grid.size(); ++r) {
        const bool isHeader = r == 0 && !header.isEmpty();
        if (isHeader)
            p.fillRect(QRect(left, rowTop, tableWidth, heights[r]), QColor(232, 232, 232));
        p.setFont(isHeader ? headFont : body);
        int x = left;
        for (int c = 0; c < columns; ++c) {
            const QString cell = grid[r].value(c);
            Qt::Alignment align = Qt::AlignVCenter;
            if (isHeader)
                align |= Qt::AlignHCenter;
            else if (c > 0 && numeric.match(cell.trimmed()).hasMatch())
                align |= Qt::AlignRight;
            else
                align |= Qt::AlignLeft;
            p.drawText(QRect(x + padX, rowTop + padY, widths[c] - 2 * padX, heights[r] - 2 * padY), int(align), cell);
            x += widths[c];
        }
        rowTop += heights[r];
    }
    p.setPen(QPen(QColor(80, 80, 80), 1));
    int gy = y;
    for (int r = 0; r <= grid.size(); ++r) {
        p.drawLine(left, gy, left + tableWidth, gy);
        if (r < grid.size())
            gy += heights[r];
    }
    int gx = left;
    for (int c = 0; c <= columns; ++c) {
        p.drawLine(gx, y, gx, y + tableHeight);
        if (c < columns)
            gx += widths[c];
    }
    if (!note.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(body);
        p.drawText(QRect(margin, y + tableHeight + 1 + gap, noteWrap, noteRect.height()),
                   Qt::TextWordWrap | Qt::AlignLeft, note);
    }
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray synthesiseTone(bool right)
{
    constexpr int rate = 22050;
    constexpr double pi = 3.14159265358979323846;
    const int total = rate / 4; // 0.25 s
    const double fade = 0.008 * rate;
    QVector<double> wave(total, 0.0);
    if (right) {
        // A bright rising sweep with a touch of its octave.
        double phase = 0;
        for (int i = 0; i < total; ++i) {
            const double t = double(i) / total;
            const double f = 660.0 * std::pow(2.0, t); // 660 Hz up to 1320 Hz
            phase += 2 * pi * f / rate;
            const double envelope = std::min({1.0, i / fade, (total - 1 - i) / fade});
            wave[i] = envelope * (0.42 * std::sin(phase) + 0.12 * std::sin(2 * phase));
        }
    } else {
        // Two short low beeps, the second a little lower.
        const int beep = int(0.095 * rate);
        const int starts[] = {0, total - beep};
        const double freqs[] = {233.0, 196.0};
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < beep; ++i) {
                const double envelope = std::min({1.0, i / fade, (beep - 1 - i) / fade});
                const double t = double(i) / rate;
                wave[starts[k] + i] =
                    envelope * (0.45 * std::sin(2 * pi * freqs[k] * t) + 0.1 * std::sin(6 * pi * freqs[k] * t));
            }
        }
    }

    QByteArray out;
    const quint32 dataBytes = quint32(total) * 2;
    out.append("RIFF");
    putLe32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    putLe32(out, 16);
    putLe16(out, 1); // PCM
    putLe16(out, 1); // mono
    putLe32(out, rate);
    putLe32(out, rate * 2);
    putLe16(out, 2);
    putLe16(out, 16);
    out.append("data");
    putLe32(out, dataBytes);
    for (double v : wave)
        putLe16(out, quint16(qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return out;
}

QString pictureProblem(const QByteArray& bytes)
{
    const QString unknown = QStringLiteral("图片无法识别（不是能显示的PNG、JPEG、GIF或BMP图片）");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return unknown;
    if (const QString problem = pictureSizeProblem(size.width(), size.height()); !problem.isEmpty())
        return problem;
    // Within the size above, the reader's own limit on memory never refuses a picture.
    reader.setAllocationLimit(0);
    return reader.read().isNull() ? unknown : QString();
}

QString pictureSuffix(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("bin");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    QImage check;
    if (format.isEmpty() || !check.loadFromData(bytes))
        return QStringLiteral("bin");
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return QString::fromLatin1(format);
}
