#pragma once
#include <QString>

// "H:MM:SS" with the hours unpadded (0:05:09, 1:02:05, 10:00:00): the clock of every board and the
// time used stored with a score row. Negative seconds show as 0:00:00.
QString hoursMinutesSeconds(int seconds);

// A score in plain decimal: 5, 85.5, 0.1 (as many decimals as a single-precision value needs), as the
// answer sheet, the score history and the resume question show it.
QString plainDecimal(double value);
