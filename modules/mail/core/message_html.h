#pragma once

// Received HTML made safe to show, print and quote: parsed by the HTML parser (nothing runs, nothing
// loads) and written out again through an allow-list. What is not on the list goes: scripts, event
// handler attributes, script and data links, frames, objects, embeds, forms' controls, SVG and
// MathML, BASE, and META headers that refresh or set anything. Pure functions of their input, any
// thread.

#include <QString>
#include <QStringList>

// A picture that must not load keeps its address behind this prefix in its src, so the browser
// cannot load it and the address can be restored by stripping the prefix.
inline const QString BlockedImagePrefix = QStringLiteral("about:disabled_");

struct TPreparedHtml
{
    QString Html;          // "<html ...>...</html>"; empty for an empty input
    int BlockedImages = 0; // pictures that now carry the blocking prefix
};

// The display HTML. Pictures outside tables are fitted to the pane. With Block, every picture
// whose src is a web address (http, https or protocol-relative) gets the blocking prefix; without
// it, a prefix left by an earlier preparation goes. "cid:" and "data:" pictures stay as they are.
TPreparedHtml PrepareMessageHtml(const QString &HTML, bool Block);

// The inner HTML of the body, also without STYLE elements (linked style sheets stay): what the
// message editor takes over from a received body.
QString PrepareMessageHtmlNoStyles(const QString &HTML);

// Hosts of bulk-mail open trackers: a body whose first element refers to one of them followed by
// the tracker's path loses that element. Empty until configured.
QStringList &TrackingPixelHosts();
