#pragma once
#include "platform/Desktop.h"

#include <QList>
#include <QStringList>
#include <functional>

// The desktop of the tests: records every call and answers from queues. An unscripted question
// is answered with its first button (Ok or Yes).
class ScriptedDesktop : public Desktop {
  public:
    struct Message {
        QString text;
        QString title;
        MsgButtons buttons;
        bool information;
    };

    MsgAnswer message(QWidget*, const QString& text, const QString& title, MsgButtons buttons,
                      bool information) override
    {
        messages.append({text, title, buttons, information});
        if (duringMessage)
            duringMessage();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    bool openLink(const QString& target) override
    {
        links << target;
        return linksWork;
    }
    void playSound(const QString& file) override { sounds << file; }
    bool startCalculator() override
    {
        ++calculatorStarts;
        return calculatorWorks;
    }
    std::optional<qint32> pickColour(QWidget*, qint32 initial, const QString& title) override
    {
        colourRequests << initial;
        colourTitles << title;
        if (colours.isEmpty())
            return std::nullopt;
        return colours.takeFirst();
    }

    QStringList messageTexts() const
    {
        QStringList t;
        for (const auto& m : messages)
            t << m.text;
        return t;
    }

    QList<Message> messages;
    // Runs while a message is "open": a test looks at the program as the modal box holds it.
    std::function<void()> duringMessage;
    QList<MsgAnswer> answers;
    QStringList links;
    bool linksWork = true;
    QStringList sounds;
    int calculatorStarts = 0;
    bool calculatorWorks = true;
    QList<qint32> colourRequests;
    QStringList colourTitles;
    // Answers of the colour dialog in turn; nothing left means the learner cancels.
    QList<qint32> colours;
};
