#pragma once
#include <QString>

// The names the windows are registered and asked for by, in one place: a name mistyped anywhere else
// does not compile.
namespace WindowNames {
inline const QString Welcome = QStringLiteral("Welcome");
inline const QString Mainbd = QStringLiteral("Mainbd");
inline const QString Seltkfg = QStringLiteral("Seltkfg");
inline const QString Selmnsj = QStringLiteral("Selmnsj");
inline const QString Formlxty = QStringLiteral("Formlxty"); // the plain practice board
inline const QString Formlxdt = QStringLiteral("Formlxdt"); // the practice board with the picture pane
inline const QString Form2 = QStringLiteral("Form2");       // colour scheme editor
inline const QString FormUp = QStringLiteral("FormUp");     // question editor
inline const QString Form1 = QStringLiteral("Form1");       // score history
inline const QString Formcsdt = QStringLiteral("Formcsdt"); // exam board
inline const QString Form4 = QStringLiteral("Form4");       // answer sheet
inline const QString ProgressWindow = QStringLiteral("ProgressWindow");
} // namespace WindowNames
