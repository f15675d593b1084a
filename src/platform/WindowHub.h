#pragma once
#include "platform/BusyIndicator.h"

#include <QString>
#include <functional>

class QWidget;
class Desktop;
struct AppContext;

// Knows which windows exist. Windows ask it for the next window by name and never include one
// another. At most one instance of each window; an unloaded window is deleted.
class WindowHub {
  public:
    virtual ~WindowHub() = default;
    // Creates the window if it is not loaded, shows it and returns it (nullptr for an unknown name).
    virtual QWidget* show(const QString& name) = 0;
    // Creates the window if needed without showing it.
    virtual QWidget* load(const QString& name) = 0;
    // The loaded window of that name, or nullptr.
    virtual QWidget* find(const QString& name) const = 0;
    // Hides and deletes the window (later, from the event loop).
    virtual void unload(QWidget* window) = 0;
    // Ends the program at once with `exitCode`: 0 for "退出", not 0 for an orderly stop after a failure.
    virtual void quit(int exitCode) = 0;

    virtual AppContext& context() = 0;
    virtual Desktop& desktop() = 0;

    // When long work in a window shows the busy cursor and its progress line (tests make them show
    // at once).
    BusyTiming busyTiming;

    // "全真模式" in smart selection: the one step from one feature into another. The program sets it
    // to the exam's paper assembly (app/Windows.cpp): it makes chapter `chapter` the session's paper
    // titled `title`, returns false when the paper has no questions, and throws StoreError.
    std::function<bool(AppContext& ctx, int chapter, const QString& title)> assembleExamPaper;
};

// A board that shows the current question of the session (the practice boards).
class PracticeQuestionView {
  public:
    virtual ~PracticeQuestionView() = default;
    virtual void ShowPracticeQuestion() = 0;
};

// The exam board: shows the paper's current question.
class ExamQuestionView {
  public:
    virtual ~ExamQuestionView() = default;
    virtual void ShowExamQuestion() = 0;
};

// Smart selection opened on a choice made elsewhere (the progress window's "去练习").
class SelectionChoiceView {
  public:
    virtual ~SelectionChoiceView() = default;
    // Chooses chapter `chapter` (0 = all chapters) and history filter `historyFilter` as the learner's
    // clicks would, and ticks every type box, or only box `onlyTypeBox` (0..4) when it is not -1. False
    // when the window has no such chapter or filter.
    virtual bool chooseForPractice(int chapter, int historyFilter, int onlyTypeBox) = 0;
};
