#pragma once
#include <optional>

class AppHub;

// The start of the program before its event loop: the key file is read (a missing or damaged one
// stops the program here with a message), then the splash window is shown, or the main board when
// `skipSplash`. The bank is not opened here: it is checked where it is first used, so a damaged bank
// leaves the main board and the score history working. Returns the exit code when the program has
// to stop, nothing when it runs on.
std::optional<int> startProgram(AppHub& hub, bool skipSplash);
