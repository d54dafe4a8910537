#pragma once

// What the notes window decides for its title format, conversion and count commands: a title
// with one format applied to all of it, the linked title of an event or to-do made from a note,
// the word and character counts of page texts, the style checks of the title format menu and the
// editor settings after a word wrap toggle. Plain values in and out. QtCore only.

#include "app/core/colors.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Notes {

// What a title format command changes: a style bit (Value 1 sets, 0 clears) or a colour (Value).
enum class TTitleFormat { Bold = 0, Italic = 1, Underline = 2, TextColor = 3, BackColor = 4 };

// The stored title (tag text) with the format applied to every character, so a partly bold title
// becomes wholly bold or wholly plain. Other formats and links stay.
QString FormattedTitle(const QString &TitleTagText, TTitleFormat Kind, qint32 Value);

// The checks of the bold, italic and underline entries for the stored title.
struct TTitleStyleChecks
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TTitleStyleChecks &) const = default;
};
TTitleStyleChecks TitleStyleChecks(const QString &TitleTagText);

// The title of an event or to-do made from a note: a link to the note captioned with its plain
// title. Neither value can add markup of its own.
QString ConvertedNoteTitle(const QString &NoteLink, const QString &PlainTitle);

// Words, characters other than tab, line feed, carriage return and space, and characters other
// than line breaks.
struct TTextCounts
{
    qint32 Words = 0;
    qint32 CharsNoSpaces = 0;
    qint32 Chars = 0;
    bool operator==(const TTextCounts &) const = default;
};
TTextCounts CountTexts(const QStringList &PlainTexts);
// The counts box's text: each "%d" of Format takes the next count.
QString CountsText(const QString &Format, const TTextCounts &Counts);

// The editor settings a word wrap toggle leaves: turned off with the ruler shown, the right margin
// goes to 0. The editor wraps while either word wrap or the ruler is on.
struct TWrapSettings
{
    bool WordWrap = true;
    bool ShowRuler = false;
    int MarginRight = 0;
    bool operator==(const TWrapSettings &) const = default;
};
TWrapSettings WrapSettingsAfterToggle(const TWrapSettings &Now);
bool EditorWraps(const TWrapSettings &Settings);

} // namespace Notes
