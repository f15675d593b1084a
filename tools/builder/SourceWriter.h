#pragma once
#include "SourceModel.h"

// Writes a set as a source folder that readSourceFolder() reads back to the same set; pictures go to
// <table>/pics/<id>.png (or .bin when the bytes are no known picture kind). A folder that is not
// empty is refused unless `overwrite`, and then only when it looks like an earlier export. The export
// is written whole beside the folder and takes its place only when complete, so a failing export leaves
// the earlier one as it was; files of anyone else's in the earlier export stay in a folder beside it
// (<folder>.before-export). Throws BuildError.
void writeSourceFolder(const SourceSet& set, const QString& folder, bool overwrite = false);
