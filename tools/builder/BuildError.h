#pragma once
#include "store/DrillError.h"

// A refused source or a failed build: message() names the file, the question and the reason, one
// problem a line.
class BuildError : public DrillError {
  public:
    using DrillError::DrillError;
};
