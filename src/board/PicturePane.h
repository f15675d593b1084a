#pragma once
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QScrollBar;

// The pane in which a board shows the picture of its question. It reads a local file, recognises the
// picture kind from the bytes (the file name says nothing about it), scales a wide picture down to the
// pane's width with its aspect kept, lets a picture taller than the pane scroll (a table of figures
// shrunk to the pane's height would be unreadable), and reports every finished load. It has no context menu and offers
// no copy or cut: the picture cannot be taken out of the program through it.
class PicturePane : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePane(QWidget* parent = nullptr);

    // Loads the file at `path`. Bytes that are no picture (or a missing file) leave the pane empty;
    // that is not an error worth a message. Emits loadFinished() in every case.
    bool navigate(const QString& path);
    // Loads picture bytes held in memory, as navigate() does with a file's bytes.
    bool loadData(const QByteArray& bytes);
    void clear();
    // Shows `text` in place of a picture (why the question's picture cannot be shown); the next load or
    // clear() removes it.
    void showNotice(const QString& text);
    QString notice() const { return m_notice; }

    bool hasPicture() const { return !m_image.isNull(); }
    QImage picture() const { return m_image; }
    // The kind recognised from the bytes ("png", "jpeg", "gif", "bmp", ...); empty without a picture.
    QByteArray format() const { return m_format; }
    QString location() const { return m_location; }
    // The rectangle the picture is drawn in, inside the pane (it may reach beyond the pane when scrolled).
    QRect pictureRect() const;
    // Vertical scrolling of a picture taller than the pane; 0 when it fits.
    int scrollRange() const;
    int scrollOffset() const;
    void setScrollOffset(int offset);

  signals:
    void loadFinished(bool ok);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    bool setImageFromBytes(const QByteArray& bytes);
    QSize shownSize() const;
    void updateScrollBar();

    QImage m_image;
    QByteArray m_format;
    QString m_location;
    QString m_notice;
    QPixmap m_scaled; // the picture at its shown size, made again on resize
    QScrollBar* m_scrollBar;
};
