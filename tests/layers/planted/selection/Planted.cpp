// Planted: one feature may not include another, and includes name their folder.
#include "Planted.h"
#include "exam/ExamClock.h"
