#pragma once
#include "SheetImport.h"
#include "SourceModel.h"

// Writes the sources of an imported bank into `folder`, which must not exist yet, in the form people
// write them (tools/SOURCES.md): settings.json, chapters.json and <table>/questions.json with the
// questions of a case under its case (the material once, not in every question), the statistics only
// where they are not the defaults, and every picture file once in <table>/pics under its own name.
// readSourceFolder() reads them back as `set`. Throws BuildError.
void writeImportedSources(const SourceSet& set, const ImportedLayout& layout, const QString& folder);
