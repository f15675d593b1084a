#pragma once
#include <QString>
#include <optional>

class AppHub;

// The start of the program before its event loop. On the first start of the packaged program
// (`demoSources` given) the demo data are made in the data folder from those sources; a failure stops
// the program here with a message. Then the key file is read (a missing or damaged one stops the
// program here with a message), then the splash window is shown, or the main board when
// `skipSplash`. The bank is not opened here: it is checked where it is first used, so a damaged bank
// leaves the main board and the score history working. Returns the exit code when the program has
// to stop, nothing when it runs on.
std::optional<int> startProgram(AppHub& hub, bool skipSplash, const QString& demoSources = QString());
