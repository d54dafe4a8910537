#pragma once

// The parameter text every caller hands the composer, in one of three forms tested in this order:
// a quick-reply block ("$$$qr$$$=" and a comma list of Name=Value pairs), the template flag
// "$$$template$$$", or a mailto tail ("to?key=value&key=value"). Plain functions, any thread.

#include <QList>
#include <QPair>
#include <QString>

namespace ComposerParams {

inline constexpr QLatin1StringView QuickReplyMark{"$$$qr$$$="};
inline constexpr QLatin1StringView TemplateFlag{"$$$template$$$"};

struct TQuickReply
{
    bool Present = false; // the text held a quick-reply block
    int Ident = 0;        // identity of a silent send; -1 shows the window
    QString Text, Files, CustomQuote;
};
TQuickReply ParseQuickReply(const QString &Params);

// The pairs as a quick-reply block: each "Name=Value" is quoted when it holds a comma, a quote or
// a blank (a quote inside doubled), so any value survives the round trip.
QString QuickReplyParams(const QList<QPair<QString, QString>> &Pairs);

// A comma list read with the comma as the only delimiter: an entry may be double-quoted (a doubled
// quote inside stands for one; what follows the closing quote up to the next comma is dropped).
QList<QString> SplitStrictCommaText(const QString &Text);

struct TMailto
{
    bool Present = false; // a mailto tail: not empty and not beginning with "$$$"
    QString To, Cc, Bcc, Subject, Body, AttachMessages;
};
TMailto ParseMailto(const QString &Params);

// What a caller outside the program (a "mailto:" link, the command line, another program) may hand
// the composer: a mailto tail only. The other forms are for callers inside: a quick-reply block
// names files to attach and identities that send without showing the window. Empty otherwise.
QString OutsideMailtoTail(const QString &Params);

// "%" and two hexadecimal digits decode to that byte. A run of escapes that forms valid UTF-8
// decodes as UTF-8 (as mailto links are written); other escapes give the character with that
// code, and anything else stays as it is.
QString DecodeMailtoValue(const QString &Text);

} // namespace ComposerParams
