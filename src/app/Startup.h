#pragma once
#include <QString>
#include <optional>

class AppHub;
class RunningInstance;

// The start of the program before its event loop. With `instance`, first of all the data folder is
// claimed: when another program runs on it, that one is asked to come forward, the learner is told,
// and this start stops (exit code 0) without touching anything; otherwise a later start brings this
// program's windows forward. On the first start of the packaged program
// (`demoSources` given) the demo data are made in the data folder from those sources; a failure stops
// the program here with a message. Then the key file is read (a missing or damaged one stops the
// program here with a message), then the splash window is shown, or the main board when
// `skipSplash`. The bank is not opened here: it is checked where it is first used, so a damaged bank
// leaves the main board and the score history working. Returns the exit code when the program has
// to stop, nothing when it runs on.
std::optional<int> startProgram(AppHub& hub, bool skipSplash, const QString& demoSources = QString(),
                                RunningInstance* instance = nullptr);

// Shows every window of the program that is shown, in front (a minimised one restored).
void bringWindowsForward();
