#pragma once
#include <QLineEdit>

// The chapter number box of the question editor: it takes digits only. A typed character that is no
// digit is dropped, and so is Backspace; a pasted or dropped text keeps its digits. The caret keys,
// Delete and the clipboard keys work as usual.
class ChapterBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit ChapterBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void keepDigits();
};
