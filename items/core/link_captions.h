#pragma once

// Link captions that follow a renamed item. Other items show a link to an item with the item's
// caption as the visible text; when the item's caption changes, those texts are rewritten, but only
// where they still show the old caption (a caption the user typed differently is the user's).
//
// Two stored forms carry links: tag text (titles, descriptions, field values), where a link is
// <a href="TARGET">CAPTION</a>, and the rich text of note pages (RTF bytes), where a link is a
// HYPERLINK field. Captions are written into either form escaped for it, so a caption can never
// add markup or control words of its own.
//
// Plain text functions, safe on any thread.

#include <QByteArray>
#include <QString>

#include <functional>

struct TLinkCaptionChange
{
    // The renamed item's URL: a link targets the item when its target is this URL, or this URL
    // followed by "/" and more (a page or an anchor below it, the "longer" target).
    QString URL;
    // Plain captions before and after.
    QString OldCaption;
    QString NewCaption;
    // The renamed item is a note page: the captions are "note title (page name)", and a caption
    // equal to the old one is replaced whatever the target's length.
    bool NotePage = false;
};

// The caption of a link to a note page: "title (page name)".
QString NotePageCaption(const QString &NoteTitle, const QString &PageName);

// A plain text as tag text that reads back as the same plain text: "<" and ">" as entities, and
// an "&" that would start one of those entities kept apart.
QString CaptionToTagText(const QString &Caption);

// The RTF text of a plain text: "\", "{" and "}" escaped, printable ASCII as it is, everything
// else as \uN followed by its Windows-1252 form as the fallback for readers without Unicode.
QByteArray RTFEncodeText(const QString &Text);

// Turns the target written in a link into an item URL; stored texts name a link id there. An
// empty function takes the targets as they are.
using TLinkTargetResolver = std::function<QString(const QString &Target)>;

// Rewrites the captions of the tag text's links to the item; true when something changed.
bool RewriteTagTextCaptions(QString &Text, const TLinkCaptionChange &Change,
                            const TLinkTargetResolver &Resolve = {});
// The same for the HYPERLINK fields of RTF bytes.
bool RewriteRTFCaptions(QByteArray &RTF, const TLinkCaptionChange &Change);
