#include "editors/FormUp.h"
#include "board/AnswerText.h"
#include "board/AppContext.h"
#include "board/QuestionTypes.h"
#include "board/SessionAssembly.h"
#include "editors/ChapterBox.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WinColour.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "store/DrillError.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr qint32 rgb(int r, int g, int b)
{
    return qint32(r | (g << 8) | (b << 16));
}

constexpr int designWidth = 10425;
constexpr int designHeight = 8265;
constexpr qint32 windowBrown = rgb(128, 64, 64);
constexpr qint32 controlBrown = rgb(128, 64, 0);
constexpr qint32 captionGreen = rgb(128, 255, 128);
constexpr qint32 yellow = rgb(255, 255, 0);
constexpr qint32 optionText = rgb(255, 224, 192);
constexpr qint32 paleYellow = rgb(255, 255, 192);
constexpr qint32 pink = rgb(255, 192, 255);
constexpr qint32 buttonGreen = rgb(128, 255, 128);

const QString songTi = QStringLiteral("宋体");
// Label6 before an answer is chosen.
const QString answerCaption = QStringLiteral("答案");

void setBaseColour(QWidget* w, qint32 colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fromWinColour(colour));
    w->setPalette(p);
}

QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QRect& place, qint32 colour, bool scrollBar)
{
    auto* t = new QPlainTextEdit(parent);
    setDesignName(t, name);
    t->setGeometry(place);
    t->setFont(designFont(songTi, 12));
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    t->setTabChangesFocus(true);
    setBaseColour(t, colour);
    return t;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text, const QRect& place, qint32 colour)
{
    auto* l = new QLabel(text, parent);
    setDesignName(l, name);
    l->setGeometry(place);
    l->setFont(designFont(songTi, 14.25, true));
    l->setTextFormat(Qt::PlainText);
    setBackColour(l, controlBrown);
    setForeColour(l, colour);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    setDesignName(b, name);
    b->setGeometry(place);
    b->setFont(designFont(songTi, 12));
    return b;
}

} // namespace

FormUp::FormUp(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::FormUp);
    setWindowTitle(QStringLiteral("题目修改，添加解析     ") + hub.context().settings.BrandLine);
    setFixedSize(twips(designWidth), twips(designHeight));
    setBackColour(this, windowBrown);
    buildControls();
    centreOnScreen(this);
    FillQuestionEditor();
}

void FormUp::buildControls()
{
    Label1 = caption(this, QStringLiteral("Label1"), QString(), twipsRect(240, 240, 495, 375), captionGreen);
    Text2 = textBox(this, QStringLiteral("Text2"), twipsRect(840, 120, 9195, 1335), paleYellow, true);
    Text2->setReadOnly(true);
    Text2->setEnabled(false);
    Text2->setAccessibleName(QStringLiteral("题目"));

    const int buttonTops[] = {1680, 2400, 3120, 3840, 4800};
    const int boxTops[] = {1680, 2370, 3060, 3840, 4800};
    const int textTops[] = {1551, 2303, 3055, 3807, 4560};
    const QFont answerFont = designFont(songTi, 14.25);
    QPlainTextEdit** texts[] = {&Text4, &Text5, &Text6, &Text7, &Text8};
    for (int k = 0; k < 5; ++k) {
        const QString letter(QChar(u'A' + k));
        Option1[k] = new QRadioButton(letter, this);
        setDesignName(Option1[k], QStringLiteral("Option1"), k);
        Option1[k]->setGeometry(twipsRect(360, buttonTops[k], 495, 300));
        Option1[k]->setFont(answerFont);
        setBackColour(Option1[k], controlBrown);
        setForeColour(Option1[k], optionText);
        Check1[k] = new QCheckBox(letter, this);
        setDesignName(Check1[k], QStringLiteral("Check1"), k);
        Check1[k]->setGeometry(twipsRect(360, boxTops[k], 495, 375));
        Check1[k]->setFont(answerFont);
        setBackColour(Check1[k], controlBrown);
        setForeColour(Check1[k], yellow);
        *texts[k] =
            textBox(this, QStringLiteral("Text%1").arg(4 + k), twipsRect(840, textTops[k], 9195, 650), pink, false);
        (*texts[k])->setAccessibleName(QStringLiteral("选项%1").arg(letter));
        connect(Option1[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                Option1_Click(k);
        });
        connect(Check1[k], &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
    }

    Label2 = caption(this, QStringLiteral("Label2"), answerCaption, twipsRect(360, 5520, 615, 375), captionGreen);
    Label6 = caption(this, QStringLiteral("Label6"), answerCaption, twipsRect(1200, 5520, 1095, 375), yellow);
    Label4 =
        caption(this, QStringLiteral("Label4"), QStringLiteral("章号"), twipsRect(2280, 5520, 615, 375), captionGreen);
    Text3 = new ChapterBox(this);
    setDesignName(Text3, QStringLiteral("Text3"));
    Text3->setGeometry(twipsRect(3000, 5400, 795, 405));
    Text3->setFont(designFont(songTi, 12));
    Text3->setAccessibleName(Label4->text());
    setBaseColour(Text3, pink);
    Label5 =
        caption(this, QStringLiteral("Label5"), QStringLiteral("题型"), twipsRect(4320, 5520, 1575, 375), captionGreen);
    Label7 = caption(this, QStringLiteral("Label7"), QString(), twipsRect(6000, 5520, 615, 375), yellow);
    Command3 =
        button(this, QStringLiteral("Command3"), QStringLiteral("百度一下解析"), twipsRect(8400, 5400, 1815, 495));
    Command3->setEnabled(false);
    Label3 =
        caption(this, QStringLiteral("Label3"), QStringLiteral("解析"), twipsRect(360, 6240, 615, 375), captionGreen);
    Text1 = textBox(this, QStringLiteral("Text1"), twipsRect(1080, 6000, 9195, 1335), paleYellow, true);
    Text1->setAccessibleName(Label3->text());
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("新增"), twipsRect(720, 7440, 1095, 615));
    Command1->setEnabled(false);
    Command6 = button(this, QStringLiteral("Command6"), QStringLiteral("保存后返回"), twipsRect(5520, 7440, 1815, 615));
    Command9 = button(this, QStringLiteral("Command9"), QStringLiteral("不保存返回"), twipsRect(7800, 7440, 1815, 615));
    for (QPushButton* b : {Command6, Command9})
        setBackColour(b, buttonGreen);
    connect(Command6, &QPushButton::clicked, this, &FormUp::Command6_Click);
    connect(Command9, &QPushButton::clicked, this, &FormUp::Command9_Click);
}

void FormUp::FillQuestionEditor()
{
    const EditorQuestion q = ReadEditorQuestion(m_hub.context());
    m_loaded = q;
    m_filling = true;
    const bool several = isMultiAnswerType(q.type);
    for (int k = 0; k < 5; ++k) {
        Option1[k]->setVisible(!several);
        Check1[k]->setVisible(several);
        Check1[k]->setChecked(false);
        // An exclusive button cannot be switched off on its own.
        Option1[k]->setAutoExclusive(false);
        Option1[k]->setChecked(false);
        Option1[k]->setAutoExclusive(true);
    }
    m_filling = false;
    m_answer.clear();
    Label6->setText(answerCaption);

    Label1->setText(QString::number(q.position));
    Text2->setPlainText(q.questionText);
    const auto texts = optionTexts();
    for (int k = 0; k < 5; ++k)
        texts[k]->setPlainText(q.options[k]);
    Text3->setText(q.chapter);
    Label7->setText(QString::number(q.type));
    Text1->setPlainText(q.analysis);

    // Setting the stored answer runs the controls' handlers, so Label6 ends up holding it.
    const std::array<bool, 5> marks = answerMarks(q.answer, q.type);
    for (int k = 0; k < 5; ++k) {
        if (!marks[k])
            continue;
        if (several)
            Check1[k]->setChecked(true);
        else
            Option1[k]->setChecked(true);
    }
}

void FormUp::ComposeEditorAnswer()
{
    std::array<bool, 5> ticked{};
    for (int k = 0; k < 5; ++k)
        ticked[k] = Check1[k]->isChecked();
    m_answer = answerDigits(ticked);
    Label6->setText(m_answer);
}

void FormUp::Option1_Click(int k)
{
    if (m_filling || k < 0 || k >= 5)
        return;
    m_answer = QString::number(k + 1);
    Label6->setText(m_answer);
}

void FormUp::Check1_Click(int k)
{
    if (m_filling || k < 0 || k >= 5)
        return;
    ComposeEditorAnswer();
}

EditorQuestion FormUp::editedQuestion() const
{
    EditorQuestion q = m_loaded;
    q.questionText = Text2->toPlainText();
    const auto texts = optionTexts();
    for (int k = 0; k < 5; ++k)
        q.options[k] = texts[k]->toPlainText();
    q.chapter = Text3->text();
    q.answer = m_answer;
    q.analysis = Text1->toPlainText();
    return q;
}

void FormUp::Command6_Click()
{
    if (m_leaving)
        return;
    const EditorQuestion q = editedQuestion();
    if (const auto refusal = EditorRefusal(q)) {
        tell(*refusal);
        return;
    }
    AppContext& ctx = m_hub.context();
    try {
        SaveEditedQuestion(ctx, q);
    } catch (const DrillError& e) {
        // Nothing of the question was written; everything typed stays for another try.
        tell(QStringLiteral("题目修改没有保存：%1").arg(e.message()));
        return;
    }
    m_leaving = true;
    m_hub.unload(this);
    try {
        LoadAnswerKey(ctx);
    } catch (const StoreError&) {
        // The row is written; the key takes what was written even if it cannot be read back now.
        if (q.position >= 1 && q.position < ctx.session.AnswerKey.size())
            ctx.session.AnswerKey[q.position] = q.answer;
    }
    showBoard(true);
}

void FormUp::Command9_Click()
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_hub.unload(this);
    showBoard(false);
}

void FormUp::showBoard(bool redraw)
{
    const QString name = m_hub.context().session.BrowserBoardActive ? WindowNames::Formlxdt : WindowNames::Formlxty;
    QWidget* board = m_hub.find(name);
    if (!board)
        return;
    if (redraw)
        if (auto* view = dynamic_cast<PracticeQuestionView*>(board))
            view->ShowPracticeQuestion();
    m_hub.show(name);
}

void FormUp::closeEvent(QCloseEvent* event)
{
    // No close box: what was typed is kept until one of the two buttons decides.
    if (!m_leaving)
        event->ignore();
    else
        event->accept();
}

void FormUp::tell(const QString& text)
{
    m_hub.desktop().message(this, text, m_hub.context().settings.BrandLine, MsgButtons::Ok);
}
