// drillshots: the pictures of the learner's guide (docs/guide.md), taken from the program itself.
//   drillshots DATA_FOLDER OUT_FOLDER
// Runs the real windows on DATA_FOLDER (a copy of the demo data: it practises, sits a mock exam and
// stores their score rows there) and saves each window as the X server shows it, one PNG per window,
// in OUT_FOLDER. Every question the program asks is answered as the guide describes (交卷: 是,
// 结束考试: 确定); nothing is opened outside the program. scripts/screenshots.sh builds the demo data
// and runs this under a virtual display.
#include "app/Mainbd.h"
#include "app/Startup.h"
#include "app/Welcome.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "exam/ExamResume.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/Desktop.h"
#include "platform/Translations.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "scores/Form1.h"
#include "selection/Selmnsj.h"
#include "selection/Seltkfg.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// Answers every question as a learner following the guide would, without a modal box; the texts are
// printed, so a run that met a problem says so.
class GuideDesktop : public Desktop {
  public:
    MsgAnswer message(QWidget*, const QString& text, const QString&, MsgButtons buttons, bool) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::Yes;
        }
        return MsgAnswer::Ok;
    }
    bool openLink(const QString&) override { return true; }
    void playSound(const QString&) override {}
    bool startCalculator() override { return true; }
    std::optional<qint32> pickColour(QWidget*, qint32, const QString&) override { return std::nullopt; }
};

void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "drillshots: %s\n", qPrintable(what));
    std::exit(1);
}

template <typename W> W* shown(AppHub& hub, const QString& name)
{
    settle(100);
    auto* w = qobject_cast<W*>(hub.find(name));
    if (!w || !w->isVisible())
        fail(QStringLiteral("窗口 %1 没有打开").arg(name));
    return w;
}

// The window as the X server shows it.
void save(QWidget* w, const QString& folder, const QString& name)
{
    w->raise();
    w->activateWindow();
    settle();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(w->winId());
    if (shot.isNull())
        fail(QStringLiteral("%1 无法截图").arg(name));
    const QImage small = shot.toImage().convertToFormat(QImage::Format_RGB888);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!small.save(path, "PNG", 9))
        fail(QStringLiteral("无法写入 %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

// The option text of `digit` (1..5) on a board, clicked as a learner does.
void answer(AnswerBoard* board, int digit)
{
    emit board->Label3[size_t(digit - 1)]->clicked();
    settle(100);
}

int keyDigit(const AppContext& ctx, bool right)
{
    const QString key = ctx.session.AnswerKey.value(ctx.session.CurrentPosition);
    const int first = key.isEmpty() ? 1 : key.at(0).digitValue();
    return right ? first : first % 4 + 1;
}

// From the main board to smart selection on the first paper of the demo bank; the catalogue is saved
// on the way when `out` is given.
Selmnsj* choosePaper(AppHub& hub, const QString& out = QString())
{
    auto* main = shown<Mainbd>(hub, QStringLiteral("Mainbd"));
    main->Command1->click(); // "下一步"
    auto* catalogue = shown<Seltkfg>(hub, QStringLiteral("Seltkfg"));
    if (!out.isEmpty())
        save(catalogue, out, QStringLiteral("catalogue"));
    emit catalogue->Label4->clicked();
    auto* selection = shown<Selmnsj>(hub, QStringLiteral("Selmnsj"));
    if (selection->Option2.size() < 2)
        fail(QStringLiteral("题库没有试卷"));
    selection->Option2[1]->click();
    settle(100);
    return selection;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: drillshots DATA_FOLDER OUT_FOLDER\n");
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("caikuai-drill"));
    QApplication::setQuitOnLastWindowClosed(false);
    installChineseTranslations(app);
    installFontSubstitutes();
    QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5));

    const QString out = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(out))
        fail(QStringLiteral("无法建立文件夹 %1").arg(out));
    QTemporaryDir pictures;
    GuideDesktop desktop;
    AppContext ctx;
    ctx.dataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    ctx.pictureDir = pictures.path();
    AppHub hub(ctx, desktop);
    registerAllWindows(hub);
    if (const auto stopped = startProgram(hub, false))
        return *stopped;

    // The splash, then the main board.
    auto* welcome = shown<Welcome>(hub, QStringLiteral("Welcome"));
    save(welcome, out, QStringLiteral("welcome"));
    emit welcome->Image2->clicked();
    save(shown<Mainbd>(hub, QStringLiteral("Mainbd")), out, QStringLiteral("main"));

    // Practice: the catalogue, smart selection, two questions (one right, one wrong), hand in.
    Selmnsj* selection = choosePaper(hub, out);
    save(selection, out, QStringLiteral("selection"));
    selection->Command2->click(); // "练习模式"
    settle(200);
    PracticeBoard* practice = qobject_cast<PracticeBoard*>(hub.find(QStringLiteral("Formlxdt")));
    if (!practice)
        practice = shown<PracticeBoard>(hub, QStringLiteral("Formlxty"));
    answer(practice, keyDigit(ctx, true));
    practice->Command2->click();
    settle(100);
    answer(practice, keyDigit(ctx, false));
    save(practice, out, QStringLiteral("practice"));
    practice->Command4->click(); // "交卷", confirmed
    settle(200);

    // A mock exam: three answers, the last question (a case with its picture), handed in by closing.
    choosePaper(hub)->Command1->click(); // "全真模式"
    auto* exam = shown<Formcsdt>(hub, QStringLiteral("Formcsdt"));
    for (int i = 0; i < 3; ++i) {
        answer(exam, keyDigit(ctx, i != 1));
        exam->Command2->click();
        settle(100);
    }
    exam->Command5->click(); // "最末题"
    settle(200);
    save(exam, out, QStringLiteral("exam"));

    // What the next start would offer had the program stopped here.
    {
        ExamResume resume(ctx);
        if (resume.find() == ExamResume::Found::Offered) {
            QMessageBox box(QMessageBox::Information, ctx.settings.BrandLine, resume.question());
            box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
            box.show();
            save(&box, out, QStringLiteral("resume"));
        } else {
            std::fprintf(stderr, "drillshots: no resume record to show (%s)\n", qPrintable(resume.message()));
        }
    }

    exam->close(); // handed in as the close of the board does
    auto* sheet = shown<Form4>(hub, QStringLiteral("Form4"));
    save(sheet, out, QStringLiteral("answer-sheet"));
    sheet->Command2->click(); // "结束考试", confirmed
    settle(200);

    // The score history with both rows, and the progress window beside it.
    shown<Mainbd>(hub, QStringLiteral("Mainbd"))->Command3->click(); // "查看成绩"
    auto* history = shown<Form1>(hub, QStringLiteral("Form1"));
    save(history, out, QStringLiteral("history"));
    history->Command3->click(); // "成绩走势"
    save(shown<QWidget>(hub, QStringLiteral("ProgressWindow")), out, QStringLiteral("progress"));
    return 0;
}
