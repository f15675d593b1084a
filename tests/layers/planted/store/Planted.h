#pragma once
// Planted: the store may not use the board.
#include "board/AnswerText.h"
