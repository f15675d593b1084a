#pragma once
#include <QString>

// The first start of the packaged program: the learner has no data yet, so the demo bank is built into
// the learner's data folder from the sources the package installs, with a key file of its own.

// Where the package puts the demo bank's sources: share/caikuai-drill/demo beside the program's
// folder (/usr/share/caikuai-drill/demo for /usr/bin/caikuai-drill).
QString packagedDemoSources(const QString& programDir);

// The line shown while the demo data are made (object name of its window: "FirstStartNotice").
QString firstStartNoticeText();

// Makes test.dat, score.dat, the key file and the prompt tones in `dataDir` (created when missing)
// from the sources in `sources`, with fresh keys, and shows firstStartNoticeText() meanwhile. Refuses
// to replace a data file that is there. Throws DrillError naming the file and the cause.
void makeDemoData(const QString& sources, const QString& dataDir);
