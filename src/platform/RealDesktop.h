#pragma once
#include "platform/Desktop.h"

#include <QString>
#include <map>
#include <memory>

class QSoundEffect;
class QUrl;

// The address a link text opens, handed over as stored: a text with a scheme (https:, mailto:,
// tencent:) as it is, a bare e-mail address as a mailto: link, anything else (www.example.com) as a
// web address.
QUrl linkUrl(const QString& target);

class RealDesktop : public Desktop {
  public:
    RealDesktop();
    ~RealDesktop() override;
    MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgButtons buttons,
                      bool information) override;
    bool openLink(const QString& target) override;
    void playSound(const QString& file) override;
    bool startCalculator() override;
    std::optional<qint32> pickColour(QWidget* parent, qint32 initial, const QString& title) override;

  private:
    std::map<QString, std::unique_ptr<QSoundEffect>> m_sounds; // one player per file
};
