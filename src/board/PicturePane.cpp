#include "board/PicturePane.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

PicturePane::PicturePane(QWidget* parent) : QWidget(parent)
{
    // No menu at all, not even the parent's: PreventContextMenu stops the event here.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Without focus the pane never receives a copy or cut key; it has no selection and never touches the
    // clipboard.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("PictureScroll"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
}

bool PicturePane::navigate(const QString& path)
{
    m_location = path;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const bool ok = setImageFromBytes(bytes);
    emit loadFinished(ok);
    return ok;
}

bool PicturePane::loadData(const QByteArray& bytes)
{
    m_location.clear();
    const bool ok = setImageFromBytes(bytes);
    emit loadFinished(ok);
    return ok;
}

void PicturePane::clear()
{
    m_notice.clear();
    m_image = QImage();
    m_format.clear();
    m_scaled = QPixmap();
    updateScrollBar();
    update();
}

void PicturePane::showNotice(const QString& text)
{
    clear();
    m_location.clear();
    m_notice = text;
    setAccessibleDescription(text);
    update();
}

bool PicturePane::setImageFromBytes(const QByteArray& bytes)
{
    m_notice.clear();
    setAccessibleDescription(QString());
    m_image = QImage();
    m_format.clear();
    m_scaled = QPixmap();
    if (!bytes.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // No format hint: the reader decides from the content.
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        const QByteArray kind = reader.format();
        QImage image;
        if (!kind.isEmpty() && reader.read(&image) && !image.isNull()) {
            m_image = image;
            m_format = kind;
        }
    }
    m_scrollBar->setValue(0);
    updateScrollBar();
    update();
    return hasPicture();
}

QSize PicturePane::shownSize() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSize size = m_image.size();
    // A wide picture is scaled down to the width; a small one keeps its size rather than being blurred
    // by enlarging. A tall one keeps a readable size and scrolls.
    if (size.width() > width())
        size = QSize(width(), qMax(1, qRound(double(size.height()) * width() / size.width())));
    return size.expandedTo(QSize(1, 1));
}

int PicturePane::scrollRange() const
{
    return qMax(0, shownSize().height() - height());
}
int PicturePane::scrollOffset() const
{
    return scrollRange() > 0 ? m_scrollBar->value() : 0;
}
void PicturePane::setScrollOffset(int offset)
{
    m_scrollBar->setValue(offset);
}

void PicturePane::updateScrollBar()
{
    const int range = scrollRange();
    m_scrollBar->setRange(0, range);
    m_scrollBar->setPageStep(qMax(1, height()));
    m_scrollBar->setSingleStep(20);
    const int w = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - w, 0, w, height());
    m_scrollBar->setVisible(range > 0);
}

QRect PicturePane::pictureRect() const
{
    const QSize size = shownSize();
    if (size.isEmpty())
        return {};
    const int top = size.height() > height() ? -scrollOffset() : (height() - size.height()) / 2;
    return QRect(QPoint((width() - size.width()) / 2, top), size);
}

void PicturePane::wheelEvent(QWheelEvent* event)
{
    if (scrollRange() > 0) {
        m_scrollBar->setValue(m_scrollBar->value() - event->angleDelta().y() / 2);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void PicturePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scaled = QPixmap();
    updateScrollBar();
}

void PicturePane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_notice.isEmpty()) {
        p.setPen(QColor(192, 0, 0));
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
        return;
    }
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    // Scaled to the screen's own pixels: on a high-density screen a picture shrunk to the pane keeps
    // the detail those pixels can show, and one shown at its size is drawn from its own pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
        m_scaled = QPixmap::fromImage(pixels == m_image.size()
                                          ? m_image
                                          : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    p.drawPixmap(target.topLeft(), m_scaled);
}
