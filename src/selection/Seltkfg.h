#pragma once
#include <QString>
#include <QWidget>

class ClickLabel;
class QLabel;
class WindowHub;

// The bank catalogue: one entry, the subject's past papers. Choosing it sets the bank context and
// opens smart selection; the picture at the bottom right leads back to the main board.
class Seltkfg : public QWidget {
    Q_OBJECT
  public:
    explicit Seltkfg(WindowHub& hub, QWidget* parent = nullptr);

    QLabel* Label3;     // title
    QLabel* Label14;    // motto
    ClickLabel* Label4; // the one bank entry
    ClickLabel* Image1; // back to the main board

    void Label4_Click();
    void Image1_Click();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();

    WindowHub& m_hub;
    QString m_subject; // the subject's short name
};
