#include "PicturePane.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

PicturePane::PicturePane(QWidget* parent) : QWidget(parent)
{
    // No menu at all, not even the parent's: PreventContextMenu stops the event here.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Without focus the pane never receives a copy or cut key; it has no selection and never touches the
    // clipboard.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    m_image = QImage();
    m_format.clear();
    m_scaled = QPixmap();
    update();
}

bool PicturePane::setImageFromBytes(const QByteArray& bytes)
{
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
    update();
    return hasPicture();
}

QRect PicturePane::pictureRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSize size = m_image.size();
    // Scaled down to fit; a small picture keeps its own size rather than being blurred by enlarging.
    if (size.width() > width() || size.height() > height())
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PicturePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scaled = QPixmap();
}

void PicturePane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    if (m_scaled.size() != target.size())
        m_scaled = QPixmap::fromImage(m_image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(target.topLeft(), m_scaled);
}
