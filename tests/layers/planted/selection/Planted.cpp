// Planted: one feature may not include another, and includes name their folder.
// clang-format off
#include "exam/ExamClock.h"
#include "Planted.h"
// clang-format on
