#include "board/BoardLayout.h"

#include <QCheckBox>
#include <QComboBox>

BoardLayout::BoardLayout(BoardKind kind) : m_kind(kind) {}

void BoardLayout::CaptureLayout(QWidget& board)
{
    if (m_captured)
        return;
    m_captured = true;
    for (const LayoutControl& c : layoutControls(m_kind)) {
        auto* w = board.findChild<QWidget*>(c.name);
        if (!w)
            continue;
        m_entries.push_back({w, c.name, c.mode, canvasRectOfDesignPlace(w->geometry())});
    }
    for (const QString& name : readingTextNames())
        if (auto* w = board.findChild<QWidget*>(name))
            m_readingTexts.emplace_back(w);
    m_combo3 = board.findChild<QComboBox*>(QStringLiteral("Combo3"));
    m_check6 = board.findChild<QCheckBox*>(QStringLiteral("Check6"));
}

void BoardLayout::ApplyLayout(QWidget& board)
{
    if (board.isMinimized() || !m_captured)
        return;
    placeForClient(board.size());
}

void BoardLayout::placeForClient(QSize client)
{
    if (client.isEmpty())
        return;
    const CanvasSize c = canvas();
    for (const Entry& e : m_entries) {
        if (QWidget* w = e.control.data())
            w->setGeometry(placeInClient(e.place, e.mode, c, client, w->size()));
    }
}

void BoardLayout::ApplyTextSize()
{
    if (!m_combo3)
        return;
    const QString text = m_combo3->currentText().trimmed();
    if (!textSizeEntries(m_kind).contains(text))
        return;
    m_points = text.toDouble();
    applyTextFont();
}

void BoardLayout::ApplyTextBold()
{
    if (!m_check6)
        return;
    m_bold = m_check6->isChecked();
    applyTextFont();
}

void BoardLayout::applyTextFont()
{
    for (const QPointer<QWidget>& p : m_readingTexts) {
        QWidget* w = p.data();
        if (!w)
            continue;
        QFont f = w->font();
        f.setPointSizeF(m_points);
        f.setBold(m_bold);
        w->setFont(f);
    }
}
