#pragma once

// Catches the links the program hands to the desktop's "tel:" handler while it lives, in order.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class TelLinkCatcher : public QObject
{
    Q_OBJECT
public:
    TelLinkCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("tel"), this, "open"); }
    ~TelLinkCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("tel")); }

    // Each link as the handler receives it, fully encoded.
    QStringList Links;

public slots:
    void open(const QUrl &Link) { Links << Link.toString(QUrl::FullyEncoded); }
};
