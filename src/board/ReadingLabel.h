#pragma once
#include "platform/Widgets.h"

#include <QTextLayout>

class QScrollBar;

// The label of a board's reading texts (question, options, analysis). It shows plain text wrapped to
// its width with lines about as close as in the Song typeface the boards were laid out for (the CJK
// fonts here have a much taller line), and when a text is longer than the label, a slim scroll bar
// and the mouse wheel reach the rest. text() is the text as set; clicks are reported as by ClickLabel.
class ReadingLabel : public ClickLabel {
    Q_OBJECT
  public:
    explicit ReadingLabel(QWidget* parent = nullptr);

    QScrollBar* scrollBar() const { return m_bar; }
    // Height in pixels that the whole text takes at the label's present width and font.
    int textHeight();
    // Distance between two baselines.
    qreal lineStep() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void ensureLayout();
    qreal layoutLines(qreal width);

    QScrollBar* m_bar;
    QTextLayout m_layout;
    QString m_laidText;
    QFont m_laidFont;
    int m_laidWidth = -1;
    int m_laidHeight = -1;
    qreal m_textHeight = 0;
};
