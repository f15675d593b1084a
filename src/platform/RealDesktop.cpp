#include "platform/RealDesktop.h"
#include "platform/WinColour.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

RealDesktop::RealDesktop() = default;

RealDesktop::~RealDesktop() = default;

MsgAnswer RealDesktop::message(QWidget* parent, const QString& text, const QString& title, MsgButtons buttons,
                               bool information)
{
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::NoIcon, title, text, {}, parent);
    switch (buttons) {
    case MsgButtons::Ok:
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel: {
        auto* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    case MsgButtons::YesNo: {
        auto* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        auto* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    }
    return MsgAnswer::Ok;
}

QUrl linkUrl(const QString& target)
{
    const QString text = target.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(text).hasMatch())
        return QUrl(text, QUrl::TolerantMode);
    static const QRegularExpression mail(QStringLiteral("^[^@\\s/:]+@[^@\\s/:]+$"));
    if (mail.match(text).hasMatch())
        return QUrl(QStringLiteral("mailto:") + text, QUrl::TolerantMode);
    return QUrl::fromUserInput(text);
}

bool RealDesktop::openLink(const QString& target)
{
    if (target.trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(linkUrl(target));
}

void RealDesktop::playSound(const QString& file)
{
    if (!QFileInfo::exists(file))
        return;
    std::unique_ptr<QSoundEffect>& effect = m_sounds[file];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->stop();
    effect->play();
}

bool RealDesktop::startCalculator()
{
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
}

std::optional<qint32> RealDesktop::pickColour(QWidget* parent, qint32 initial, const QString& title)
{
    const QColor c = QColorDialog::getColor(fromWinColour(initial), parent, title);
    if (!c.isValid())
        return std::nullopt;
    return toWinColour(c);
}
