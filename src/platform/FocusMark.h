#pragma once
#include <QPointer>
#include <QWidget>

// A frame around the control of `window` that has the keyboard focus, drawn above the other controls
// in a colour no board scheme uses for its controls, so a learner who works with the keys sees at a
// glance where Space and Enter act. It takes no clicks and no focus, and follows the control when the
// window is resized. Hidden while the focus is outside the window.
class FocusMark : public QWidget {
    Q_OBJECT
  public:
    explicit FocusMark(QWidget* window);

    // The control framed now (nothing while hidden).
    QWidget* target() const { return isHidden() ? nullptr : m_target.data(); }

    static constexpr int Width = 3; // pixels of the frame, outside the control

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> m_target;
};
