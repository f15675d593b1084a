#include "board/LayoutGeometry.h"

#include <cmath>

namespace {

struct Participation {
    const char* name;
    int index; // -1: no control array
    LayoutMode mode;
    bool plain, browser, exam;
};

// clang-format off
const Participation participations[] = {
    {"WebBrowser1", -1, LayoutMode::All,      false, true,  true},
    {"Image1",      -1, LayoutMode::All,      true,  true,  true},
    {"Label2",      -1, LayoutMode::All,      true,  true,  true},
    {"Label8",      -1, LayoutMode::All,      true,  true,  true},
    {"Label3",       5, LayoutMode::All,      true,  true,  true},
    {"Label4",      -1, LayoutMode::All,      true,  true,  true},
    {"Label5",      -1, LayoutMode::All,      true,  true,  true},
    {"Label6",      -1, LayoutMode::All,      true,  true,  true},
    {"Label9",      -1, LayoutMode::All,      true,  true,  false},
    {"Label10",     -1, LayoutMode::All,      true,  true,  false},
    {"Label11",     -1, LayoutMode::All,      true,  true,  false},
    {"Label12",     -1, LayoutMode::All,      true,  true,  false},
    {"Label13",     -1, LayoutMode::All,      true,  true,  false},
    {"Label14",     -1, LayoutMode::All,      false, true,  true},
    {"Option1",      5, LayoutMode::All,      true,  true,  true},
    {"Check1",       5, LayoutMode::All,      true,  true,  true},
    {"Check2",      -1, LayoutMode::All,      true,  true,  true},
    {"Check3",      -1, LayoutMode::All,      true,  true,  true},
    {"Check6",      -1, LayoutMode::All,      true,  true,  true},
    {"Check5",      -1, LayoutMode::All,      true,  true,  false},
    {"Check4",      -1, LayoutMode::NoHeight, true,  true,  true},
    {"Combo1",      -1, LayoutMode::Place,    true,  true,  false},
    {"Combo2",      -1, LayoutMode::Place,    true,  true,  false},
    {"Combo3",      -1, LayoutMode::Place,    true,  true,  true},
    {"Command1",    -1, LayoutMode::All,      true,  true,  true},
    {"Command2",    -1, LayoutMode::All,      true,  true,  true},
    {"Command3",    -1, LayoutMode::All,      true,  true,  true},
    {"Command4",    -1, LayoutMode::All,      true,  true,  false},
    {"Command5",    -1, LayoutMode::All,      false, false, true},
    {"Command6",    -1, LayoutMode::All,      false, false, true},
};
// clang-format on

std::vector<LayoutControl> controlsOf(BoardKind kind)
{
    std::vector<LayoutControl> controls;
    for (const Participation& p : participations) {
        const bool takesPart = kind == BoardKind::Formlxty ? p.plain : kind == BoardKind::Formlxdt ? p.browser : p.exam;
        if (!takesPart)
            continue;
        const QString name = QLatin1String(p.name);
        if (p.index < 0) {
            controls.push_back({name, p.mode});
            continue;
        }
        for (int k = 0; k < p.index; ++k)
            controls.push_back({name + u'_' + QString::number(k), p.mode});
    }
    return controls;
}

} // namespace

CanvasSize boardCanvas(BoardKind kind)
{
    switch (kind) {
    case BoardKind::Formlxty:
        return {10965, 8150};
    case BoardKind::Formlxdt:
        return {12720, 10408};
    case BoardKind::Formcsdt:
        return {12645, 10215};
    }
    return {};
}

QSize boardOpeningClientTwips(BoardKind kind)
{
    switch (kind) {
    case BoardKind::Formlxty:
        return {10965, 8070};
    case BoardKind::Formlxdt:
        return {12720, 10305};
    case BoardKind::Formcsdt:
        return {12645, 10215};
    }
    return {};
}

const std::vector<LayoutControl>& layoutControls(BoardKind kind)
{
    static const std::vector<LayoutControl> plain = controlsOf(BoardKind::Formlxty);
    static const std::vector<LayoutControl> browser = controlsOf(BoardKind::Formlxdt);
    static const std::vector<LayoutControl> exam = controlsOf(BoardKind::Formcsdt);
    return kind == BoardKind::Formlxty ? plain : kind == BoardKind::Formlxdt ? browser : exam;
}

const QStringList& readingTextNames()
{
    static const QStringList names{QStringLiteral("Label2"),   QStringLiteral("Label3_0"), QStringLiteral("Label3_1"),
                                   QStringLiteral("Label3_2"), QStringLiteral("Label3_3"), QStringLiteral("Label3_4"),
                                   QStringLiteral("Label4")};
    return names;
}

QStringList textSizeEntries(BoardKind kind)
{
    QStringList sizes{QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                      QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20")};
    sizes << (kind == BoardKind::Formlxty ? QStringLiteral("22") : QStringLiteral("24"));
    return sizes;
}

CanvasRect canvasRectOfDesignPlace(const QRect& pixels)
{
    const double u = canvasUnitsPerDesignPixel;
    return {pixels.x() * u, pixels.y() * u, pixels.width() * u, pixels.height() * u};
}

QRect placeInClient(const CanvasRect& snapshot, LayoutMode mode, CanvasSize canvas, QSize client, QSize current)
{
    if (canvas.width <= 0 || canvas.height <= 0)
        return QRect(QPoint(0, 0), current);
    const double sx = double(client.width()) / canvas.width;
    const double sy = double(client.height()) / canvas.height;
    const int left = int(std::lround(snapshot.left * sx));
    const int top = int(std::lround(snapshot.top * sy));
    int width = current.width();
    int height = current.height();
    if (mode != LayoutMode::Place)
        width = int(std::lround((snapshot.left + snapshot.width) * sx)) - left;
    if (mode == LayoutMode::All)
        height = int(std::lround((snapshot.top + snapshot.height) * sy)) - top;
    return QRect(left, top, width, height);
}
