#pragma once
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// What the answer boards' rubber-sheet layout knows without any widget: each board's design canvas,
// the controls that take part and how much of their place is put back, the text-size lists, and the
// arithmetic that turns a place on the canvas into a place in the client area.

enum class BoardKind {
    Formlxty, // the plain practice board
    Formlxdt, // the practice board with the picture pane
    Formcsdt  // the exam board
};

// How much of a control's snapshot is put back.
enum class LayoutMode {
    All,     // left, top, width and height
    Place,   // left and top: the control keeps its own size (the combo boxes)
    NoHeight // left, top and width: the control keeps its height ("标记本题")
};

// The design canvas in canvas units; the design places of the controls are positions on it.
struct CanvasSize {
    int width = 0;
    int height = 0;
};
CanvasSize boardCanvas(BoardKind kind);
// The client area in twips when the board opens: a little lower than its canvas on the practice
// boards, so their controls are drawn a little flatter than designed.
QSize boardOpeningClientTwips(BoardKind kind);

// One control that takes part, by its object name ("Label3_2" for Label3(2)).
struct LayoutControl {
    QString name;
    LayoutMode mode;
};
const std::vector<LayoutControl>& layoutControls(BoardKind kind);

// The object names of the seven reading texts whose size and weight the learner chooses: the
// question Label2, the options Label3(0..4) and the answer line with the analysis Label4.
const QStringList& readingTextNames();
// The entries of Combo3.
QStringList textSizeEntries(BoardKind kind);
// The size Combo3 starts with.
inline constexpr double designTextPoints = 12;

// A place in canvas units.
struct CanvasRect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const CanvasRect&) const = default;
};

// Canvas units per pixel while a board stands at its design size: a twip is a canvas unit there, and
// 15 twips make a pixel (1440 an inch at 96 pixels an inch; on a high-density screen Qt scales whole
// windows, so pixels here are always those of 96 per inch).
inline constexpr double canvasUnitsPerDesignPixel = 15.0;
// The snapshot of a control standing at `pixels` on a board at its design size.
CanvasRect canvasRectOfDesignPlace(const QRect& pixels);

// Where a control goes in a client area of `client` pixels: the snapshot stretched by client width /
// canvas width and client height / canvas height, each edge put on the nearest pixel (so neighbours
// that touch on the canvas still touch). `current` is the control's present size, kept where the
// mode keeps it.
QRect placeInClient(const CanvasRect& snapshot, LayoutMode mode, CanvasSize canvas, QSize client, QSize current);
