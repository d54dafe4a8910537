#pragma once

// Texts that the lists of several kinds show alike: times as date and time, the day name before a
// date, the display name of a stored attachment name and the one-line notes of an item of any kind.
// They read the program's display formats, which start-up fills on the user-interface thread.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <span>

class TQRVLItem;

// A column caption: the language text of a column id.
struct TColumnCaption
{
    qint32 idField;
    int Text;
    // The text is a menu text: its first accelerator marker "&" goes.
    bool StripAccelerator = false;
};
// The caption of idField in Captions; false (Text untouched) when the table has no such column.
bool FindColumnCaption(std::span<const TColumnCaption> Captions, qint32 idField, QString &Text);

// Whether the time lies after midnight (to the millisecond).
bool HasTimeOfDay(TDateTime Value);
// The date in the program's short date format and the time in its time format; the time is left
// out at midnight.
QString ViewDateTimeText(TDateTime Value);
// ViewDateTimeText, or the empty text for 0.
QString ViewDateTimeTextOrEmpty(TDateTime Value);
// The day name and ", " before Text, unless Export is set or the short date format already names
// the day ("ddd").
QString WithDayName(const QString &Text, TDateTime Day, bool Export);
// Whether a stored attachment name carries a folder (a linked file outside the database).
bool HasFolderPart(const QString &FileName);
// The file extension in upper case, without the dot; empty when the name has none.
QString FileExtensionText(const QString &FileName);

// Inline parts are stored as "cid:", the content id, "|" and the file name: such a name gives the
// part after its first "|" (empty without one); any other name is returned unchanged.
QString CidLinkFileName(const QString &Name);

// What the mail layer gives of a message item; unset, a message has no body text and its
// subject is taken as it is.
struct TMessageTextServices
{
    // The subject without its reply and forward prefixes.
    std::function<QString(TQRVLItem &Message)> BareSubject;
    std::function<QString(TQRVLItem &Message)> BodyText;
};
TMessageTextServices &MessageTextServices();

// The notes of an item as one plain line of at most 255 characters: the notes field of contacts,
// groups and password entries, the pages of a note, the description of events and to-dos, the body
// of a message. Other kinds give the empty text.
QString ItemPlainNotes(TQRVLItem &Item);
