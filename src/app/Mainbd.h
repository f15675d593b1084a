#pragma once
#include <QString>
#include <QWidget>

class ClickLabel;
class QLabel;
class QPushButton;
class WindowHub;

// The main board, the hub to which every path returns. Its load reads the settings record; a
// board that cannot read it says why and ends the program in order.
class Mainbd : public QWidget {
    Q_OBJECT
  public:
    explicit Mainbd(WindowHub& hub, QWidget* parent = nullptr);

    // The maker's web log, opened by "◆软件更新".
    static QString makerBlogAddress();

    // False when the settings record could not be read (the message was shown and the program
    // asked to quit); the hub then drops the window.
    bool isLoaded() const { return m_loaded; }

    QLabel* Label1;
    QLabel* Label10;
    ClickLabel* Label2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    ClickLabel* Label4;
    ClickLabel* Label5;
    ClickLabel* Label6;
    ClickLabel* Label7;
    ClickLabel* Label8;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Label2_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void Label7_Click();
    void Label8_Click();

    // Once per run, when the board is up: a mock exam that the program stopped in the middle of is
    // offered to be taken up again (or given up), through the message-box seam.
    void OfferExamResume();
    // Once per run, when the board is up and the program keeps backups: today's copy of the data files,
    // when there is none yet (app/AutomaticBackup).
    void StartAutomaticBackup();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void openLink(const QString& target);

    WindowHub& m_hub;
    bool m_loaded = false;
};
