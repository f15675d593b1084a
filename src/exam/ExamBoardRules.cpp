#include "exam/ExamBoardRules.h"
#include "board/QuestionTypes.h"

QString ExamTypeName(int tx)
{
    return QuestionTypes::paperName(tx);
}

int AutoAdvanceMilliseconds(int tx)
{
    return tx == 1 || tx == 3 ? 500 : 2000;
}
