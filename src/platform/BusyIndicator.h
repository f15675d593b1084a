#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// When a piece of work shows that it is under way (milliseconds from its start).
struct BusyTiming {
    int cursorAfterMs = 300;    // the busy mouse cursor
    int progressAfterMs = 1000; // the progress line in the window
    int paintEveryMs = 40;      // how often the window handles its paint events meanwhile
};

// Shows the learner that a long piece of work runs on the window's thread, and keeps the window
// painted meanwhile. The work calls tick() often: a connection's progress handler calls it while a
// statement runs (ConnectionProgress), and the work between its steps. After cursorAfterMs the
// mouse cursor becomes the busy one; after progressAfterMs a progress line with `text` appears at
// the foot of the window; every paintEveryMs the window handles its paint and other pending events,
// never the learner's input (a click waits until the work is done). Both go with this object.
class BusyIndicator {
  public:
    BusyIndicator(QWidget* window, const QString& text, const BusyTiming& timing = {});
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    void tick();

    bool cursorShown() const { return m_cursorShown; }
    // The progress line (object name "BusyPanel"), once shown; nullptr before.
    QWidget* progressPanel() const { return m_panel; }

  private:
    void showPanel();

    QPointer<QWidget> m_window;
    QString m_text;
    BusyTiming m_timing;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = 0;
    bool m_cursorShown = false;
    bool m_inTick = false;
    QPointer<QWidget> m_panel;
};
