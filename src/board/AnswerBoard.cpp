#include "board/AnswerBoard.h"
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/PicturePane.h"
#include "board/QuestionPictures.h"
#include "board/ReadingLabel.h"
#include "platform/Desktop.h"
#include "platform/FocusMark.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr qint32 buttonGreen = 128 | (255 << 8) | (128 << 16);
constexpr qint32 brandRed = 255;
const QString songTi = QStringLiteral("宋体");

// A small calculator drawn in code: the boards need no picture files of their own. Drawn at four times
// its design size, so it stays sharp when a maximised board or a high-density screen enlarges it.
QPixmap calculatorPicture()
{
    constexpr int detail = 4;
    QPixmap pm(48 * detail, 40 * detail);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(detail, detail);
    QPainterPath body;
    body.addRoundedRect(QRectF(9.5, 1.5, 29, 37), 4, 4);
    p.fillPath(body, QColor(70, 78, 92));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.drawPath(body);
    p.fillRect(QRectF(13, 5, 22, 8), QColor(190, 225, 190));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QColor key = (c == 2 && r == 2) ? QColor(240, 150, 60) : QColor(225, 228, 235);
            p.fillRect(QRectF(13 + c * 8, 16 + r * 7, 6, 5), key);
        }
    }
    return pm;
}

template <typename W> W* make(QWidget* parent, const QString& name, const AnswerBoard::Place& place)
{
    auto* w = new W(parent);
    setDesignName(w, name);
    w->setGeometry(place.rect());
    return w;
}

} // namespace

QRect AnswerBoard::Place::rect() const
{
    return twipsRect(left, top, width, height);
}

void AnswerBoard::makeButtons(std::initializer_list<DesignButton> buttons)
{
    const QFont text12 = designFont(songTi, 12);
    for (const DesignButton& b : buttons) {
        *b.button = make<QPushButton>(this, QString::fromLatin1(b.name), *b.place);
        (*b.button)->setText(QString::fromUtf8(b.caption));
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        (*b.button)->setFont(text12);
        setBackColour(*b.button, buttonGreen);
    }
}

AnswerBoard::AnswerBoard(WindowHub& hub, const Design& design, QWidget* parent)
    : QWidget(parent), m_hub(hub), m_layout(design.kind)
{
    setAttribute(Qt::WA_DeleteOnClose, false); // the hub deletes its windows
    const QSize client = boardOpeningClientTwips(design.kind);
    resize(twips(client.width()), twips(client.height()));
    buildSharedControls(design);
    // The control the keys act on is framed where the learner can see it.
    new FocusMark(this);
}

AnswerBoard::~AnswerBoard() = default;

AppContext& AnswerBoard::ctx()
{
    return m_hub.context();
}

const AppContext& AnswerBoard::ctx() const
{
    return m_hub.context();
}

const BoardColours& AnswerBoard::colours() const
{
    return ctx().settings.colours;
}

void AnswerBoard::buildSharedControls(const Design& d)
{
    const QFont text12 = designFont(songTi, 12);
    const QFont text105 = designFont(songTi, 10.5);

    // Creation order is stacking order: the pane covers the brand line; whatever a board adds later
    // lies above these.
    if (d.webBrowser1.width > 0) {
        Label14 = make<QLabel>(this, QStringLiteral("Label14"), d.label14);
        Label14->setFont(designFont(songTi, 42));
        Label14->setAlignment(Qt::AlignCenter);
        Label14->setTextFormat(Qt::PlainText);
        setForeColour(Label14, brandRed);
        setTransparent(Label14);
        WebBrowser1 = make<PicturePane>(this, QStringLiteral("WebBrowser1"), d.webBrowser1);
        WebBrowser1->hide();
    }

    Label6 = make<QLabel>(this, QStringLiteral("Label6"), d.label6);
    Label5 = make<QLabel>(this, QStringLiteral("Label5"), d.label5);
    Check4 = make<QCheckBox>(this, QStringLiteral("Check4"), d.check4);
    Check4->setText(QStringLiteral("标记本题"));
    Check4->setFont(text105);
    Label8 = make<QLabel>(this, QStringLiteral("Label8"), d.label8);
    Label2 = make<ReadingLabel>(this, QStringLiteral("Label2"), d.label2);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_rows = std::make_unique<OptionRows>(this, d.rows);
    Option1 = m_rows->Option1;
    Check1 = m_rows->Check1;
    Label3 = m_rows->Label3;

    makeButtons({
        {&Command1, "Command1", &d.command1, "上一题", "上一题（←）"},
        {&Command2, "Command2", &d.command2, "下一题", "下一题（→）"},
    });

    Check6 = make<QCheckBox>(this, QStringLiteral("Check6"), d.check6);
    Check6->setText(QStringLiteral("文字加粗"));
    Check6->setFont(text105);
    Combo3 = make<QComboBox>(this, QStringLiteral("Combo3"), d.combo3);
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->addItems(textSizeEntries(d.kind));
    Combo3->setCurrentIndex(Combo3->findText(QString::number(designTextPoints)));
    Combo3->setFont(text12);
    Combo3->setAccessibleName(QStringLiteral("题目文字大小"));

    Image1 = make<ClickLabel>(this, QStringLiteral("Image1"), d.image1);
    Image1->setPixmap(calculatorPicture());
    Image1->setScaledContents(true);
    Image1->setToolTip(QStringLiteral("计算器"));
    Image1->setAccessibleName(QStringLiteral("计算器"));
    Label4 = make<ReadingLabel>(this, QStringLiteral("Label4"), d.label4);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (QLabel* l : {Label2, Label4, Label5, Label6, Label8})
        l->setFont(text12);
    for (QLabel* l : {Label2, Label4, Label6})
        l->setTextFormat(Qt::PlainText);
    for (QLabel* l : {Label4, Label5, Label6})
        setTransparent(l);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));

    connect(Check4, &QCheckBox::clicked, this, &AnswerBoard::Check4_Click);
    connect(Check6, &QCheckBox::clicked, this, &AnswerBoard::Check6_Click);
    connect(Combo3, &QComboBox::textActivated, this, &AnswerBoard::Combo3_Click);
    connect(Image1, &ClickLabel::clicked, this, &AnswerBoard::Image1_Click);
}

void AnswerBoard::ApplyBoardColours()
{
    const BoardColours& c = colours();
    setBackColour(this, c.FMcolor);
    setBackColour(Label2, c.TMcolor);
    setBackColour(Label8, c.TMcolor);
    for (QCheckBox* b : {Check4, Check6})
        setBackColour(b, c.FMcolor);
    for (size_t k = 0; k < 5; ++k) {
        setBackColour(Check1[k], c.FMcolor);
        setBackColour(Option1[k], c.FMcolor);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Check4, Check6, Label5, Label6})
        setForeColour(w, c.ColorDz);
    setForeColour(Label2, c.ColorTz);
    for (ClickLabel* l : Label3)
        setForeColour(l, c.ColorXz);
    setForeColour(Label4, c.ColorJz);
}

void AnswerBoard::CaptureLayout()
{
    m_layout.CaptureLayout(*this);
}

void AnswerBoard::ApplyLayout()
{
    m_layout.ApplyLayout(*this);
}

void AnswerBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void AnswerBoard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back from the task bar: the window may have been resized while it was minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        ApplyLayout();
}

void AnswerBoard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back from the colour editor the board takes the saved colours at once.
    if (!event->spontaneous())
        ApplyBoardColours();
}

const CurrentQuestion* AnswerBoard::showCurrentQuestion(bool withPicture)
{
    m_question = ReadCurrentQuestion(ctx());
    if (!m_question)
        return nullptr;
    const CurrentQuestion& q = *m_question;
    // Set from the stored mark; only a click of the learner writes it.
    Check4->setChecked(q.marked);
    QString pictureProblem;
    if (WebBrowser1 && withPicture)
        ShowQuestionPicture(ctx(), *WebBrowser1, q.picture, &pictureProblem);
    Label6->setText(kindWord(q.tx) + q.history());
    Label2->setText(q.numberedText());
    ctx().session.CurrentPosition = q.position;
    m_rows->layOut(q, colours());
    if (!pictureProblem.isEmpty() && !m_pictureProblemTold) {
        m_pictureProblemTold = true;
        tell(pictureProblem);
    }
    return &*m_question;
}

Recordset* AnswerBoard::paperAtShownQuestion()
{
    Recordset* rs = ctx().session.SessionPaper.get();
    if (!rs || !m_question)
        return nullptr;
    if (rs->absolutePosition() != m_question->position)
        rs->setAbsolutePosition(m_question->position);
    return rs;
}

void AnswerBoard::shadeOption(int k, OptionShade shade)
{
    m_rows->shade(k, shade, colours());
}

void AnswerBoard::installKeys(const BoardKeys::Actions& actions)
{
    new BoardKeys(this, actions);
}

// Enter presses the focused button ("下一题" after an answer), unless the board takes it first. An
// Enter typed into a number or size box stays with it.
void AnswerBoard::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const auto inTextBox = [this](QWidget* from) {
        for (QWidget* p = from; p && p != this; p = p->parentWidget()) {
            if (qobject_cast<QLineEdit*>(p) || qobject_cast<QComboBox*>(p))
                return true;
        }
        return false;
    };
    if (!enter || !plain || event->isAutoRepeat() || inTextBox(focusWidget())) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (enterKey())
        return;
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isVisible()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnswerBoard::tell(const QString& text)
{
    m_hub.desktop().message(this, text, ctx().settings.BrandLine, MsgButtons::Ok);
}

void AnswerBoard::Check4_Click()
{
    QString error;
    try {
        if (!paperAtShownQuestion())
            return;
    } catch (const StoreError& e) {
        error = e.message();
    }
    if (!error.isEmpty() || !WriteQuestionMark(ctx(), Check4->isChecked(), &error)) {
        // The box shows what the bank holds.
        Check4->setChecked(!Check4->isChecked());
        tell(QStringLiteral("标记没能写入题库：%1").arg(error));
    }
}

void AnswerBoard::Combo3_Click()
{
    // Only a size picked from the list counts; typing alone changes nothing.
    m_layout.ApplyTextSize();
}

void AnswerBoard::Check6_Click()
{
    m_layout.ApplyTextBold();
}

void AnswerBoard::Image1_Click()
{
    if (!m_hub.desktop().startCalculator())
        tell(QStringLiteral("无法启动计算器：这台电脑上没有找到能启动的计算器程序。"));
}
