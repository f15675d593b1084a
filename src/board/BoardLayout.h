#pragma once
#include "board/LayoutGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <vector>

// The rubber sheet of one answer board: a snapshot of every participating control's design place in
// canvas units, put back stretched to the client area at every resize, and the text size and weight
// of the seven reading texts. The board instance owns it; the snapshot is taken once, at the board's
// load, so any number of resizes always comes back to the design proportions.
class BoardLayout {
  public:
    struct Entry {
        QPointer<QWidget> control;
        QString name;
        LayoutMode mode;
        CanvasRect place;
    };

    explicit BoardLayout(BoardKind kind);

    BoardKind kind() const { return m_kind; }
    CanvasSize canvas() const { return boardCanvas(m_kind); }

    // Reads the place of every participating control of `board` (found by object name) while they
    // stand at their design places. Taken once: later calls change nothing.
    void CaptureLayout(QWidget& board);
    bool isCaptured() const { return m_captured; }
    const std::vector<Entry>& snapshot() const { return m_entries; }

    // Puts every control back from the snapshot for the board's present client size. Nothing is done
    // while the board is minimised.
    void ApplyLayout(QWidget& board);
    // The placement for a client area of `client` pixels.
    void placeForClient(QSize client);

    // The text of Combo3 becomes the point size of the seven reading texts, when it is one of the
    // list's entries (a size only typed into the box counts for nothing).
    void ApplyTextSize();
    // Bold on the seven reading texts when Check6 is ticked, regular otherwise.
    void ApplyTextBold();

    double textPoints() const { return m_points; }
    bool textBold() const { return m_bold; }
    QComboBox* sizeBox() const { return m_combo3; }
    QCheckBox* boldBox() const { return m_check6; }

  private:
    void applyTextFont();

    BoardKind m_kind;
    bool m_captured = false;
    std::vector<Entry> m_entries;
    std::vector<QPointer<QWidget>> m_readingTexts;
    QPointer<QComboBox> m_combo3;
    QPointer<QCheckBox> m_check6;
    double m_points = designTextPoints;
    bool m_bold = false;
};
