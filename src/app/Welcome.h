#pragma once
#include <QWidget>

class ClickLabel;
class QLabel;
class QTimer;
class WindowHub;

// The splash window: a borderless picture with an entry button. After five seconds, or at the
// first click on the entry picture, it hands over to the main board.
class Welcome : public QWidget {
    Q_OBJECT
  public:
    explicit Welcome(WindowHub& hub, QWidget* parent = nullptr);

    QLabel* Image1;     // title picture
    ClickLabel* Image2; // entry picture
    QTimer* Timer1;

    void Timer1_Timer();
    void Image2_Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void enterMainBoard();

    WindowHub& m_hub;
    bool m_entered = false;
};
