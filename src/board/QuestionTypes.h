#pragma once
#include <QString>
#include <optional>

struct ExamComposition;
struct ExamPoints;

// The one table of the five question types, in the order the type boxes, the composition counts
// (MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt), the points and the exam paper's blocks take them:
// code 1 单项选择, 2 多项选择, 3 判断选择, 5 计算题, 6 综合题.
namespace QuestionTypes {
constexpr int Count = 5;

int code(int index);                  // 1, 2, 3, 5, 6
std::optional<int> indexOf(int code); // the index of a type code, nothing for any other code
QString name(int index);              // "单项选择", "多项选择", "判断选择", "计算题", "综合题"
// The name a paper gives a type, as the exam board's header line and the bank builder's report show
// it: "单项选择", "多项选择", "判断题", "计算题", "综合题"; empty for any other code.
QString paperName(int code);

int count(const ExamComposition& m, int index);
int& count(ExamComposition& m, int index);
float points(const ExamPoints& p, int index);
} // namespace QuestionTypes

// Multi-answer questions (tick boxes and "确定"): types 2, 5 and 6, and any code above 3.
bool isMultiAnswerType(int tx);
