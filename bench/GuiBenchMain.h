// The main() of the benchmarks that drive real windows: an offscreen QApplication with the boards'
// fonts, Google Benchmark's arguments, a store failure printed instead of thrown out of main.
#pragma once

#include <functional>

// Runs the benchmarks named on the command line; releaseRigs drops the windows and files a benchmark
// file keeps between runs, before the QApplication goes away. Returns the process exit status.
int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& releaseRigs);
