#pragma once
// The bank builder: the readable source model, its validation, reading and writing JSON sources,
// making and reading back a data folder, and the pictures and tones it draws.
#include "BankShape.h"
#include "BuildError.h"
#include "BuilderMedia.h"
#include "DataFolder.h"
#include "SourceModel.h"
#include "SourceReader.h"
#include "SourceValidation.h"
#include "SourceWriter.h"
