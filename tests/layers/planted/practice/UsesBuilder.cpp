// Planted: only app may use the bank builder.
#include "builder/SourceReader.h"
