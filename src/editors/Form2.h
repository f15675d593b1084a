#pragma once
#include "editors/ColourScheme.h"

#include <QWidget>
#include <memory>

class ClickLabel;
class QLabel;
class QPushButton;
class Recordset;
class WindowHub;

// The colour scheme editor "自定义颜色": a small mock-up of a board on which the learner chooses the
// eleven board colours through the colour dialog, can load one of two built-in schemes, saves the
// scheme into the last settings row and returns to the practice board that opened it. It holds the
// score store open with a cursor on that row from its load to its unload. It has no close box; a
// close from the window manager does what "返回" does.
class Form2 : public QWidget {
    Q_OBJECT
  public:
    // Throws StoreError when score.dat cannot be opened or has no settings row.
    explicit Form2(WindowHub& hub, QWidget* parent = nullptr);
    ~Form2() override;

    const ColourPreviews& previews() const { return m_previews; }

    // Controls under their design names (there is no Label10).
    ClickLabel* Label1 = nullptr;
    ClickLabel* Label2 = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    ClickLabel* Label5 = nullptr;
    ClickLabel* Label6 = nullptr;
    ClickLabel* Label7 = nullptr;
    ClickLabel* Label8 = nullptr;
    ClickLabel* Label9 = nullptr;
    ClickLabel* Label11 = nullptr;
    ClickLabel* Label12 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

    // Chooses a colour for one element in the colour dialog; a cancelled dialog changes nothing.
    void PickColour(ColourElement element);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void showPreviews();
    void tell(const QString& text);

    WindowHub& m_hub;
    ColourPreviews m_previews;
    std::unique_ptr<ScoreStoreUse> m_scoreStore; // held while the window is open, its cursor on the settings row
    std::unique_ptr<Recordset> m_regid;
    bool m_leaving = false;
};
