#pragma once

// Tag text: the small markup in which item subjects, list texts, labels and link captions are stored
// and shown. Bold, italic, underline, strike-out, text and background colours, links, search
// highlights and lists; line breaks are plain CR/LF characters and the only entities are "&lt;" and
// "&gt;".
//
// A TTagsList parses a tag text into one TTag per character of the plain text, lets callers rewrite
// single characters (typically their URL) and writes the text back in one canonical form that keeps
// every per-character format. Not thread-safe per object; separate objects may be used on any thread
// once the services below are installed.

#include "app/core/colors.h"

#include <QFlags>
#include <QString>

#include <functional>
#include <vector>

enum TFontStyle : quint8 {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// The format of one character of the plain text.
struct TTag
{
    TFontStyles Style;
    TColor Color = 0;
    // Same style, colour and background as the character before it (for the first character:
    // the document's default style and colour and no background).
    bool Default = false;
    int CharSpace = 0; // pixel width, filled by measuring
    QString URL;       // link target; empty outside links
    // 0 outside lists. Otherwise list value (negative bulleted, positive numbered, numbered from 1
    // per parse) times 65536, moved one step away from zero per item: the low 16 bits of a
    // numbered item are its ordinal.
    int ListItemID = 0;
    TColor BgColor = clNone;
};

// One line of characters, with the x position where it was last drawn.
class TTags
{
public:
    int Count() const { return int(m_tags.size()); }
    bool IsEmpty() const { return m_tags.empty(); }
    TTag &operator[](int index) { return m_tags[size_t(index)]; }
    const TTag &operator[](int index) const { return m_tags[size_t(index)]; }
    TTag &Last() { return m_tags.back(); }
    const TTag &Last() const { return m_tags.back(); }
    auto begin() { return m_tags.begin(); }
    auto end() { return m_tags.end(); }
    auto begin() const { return m_tags.begin(); }
    auto end() const { return m_tags.end(); }
    void Clear() { m_tags.clear(); }

    // Sum of CharSpace over StartPos..EndPos inclusive; 0 when EndPos < StartPos.
    int Width(int StartPos, int EndPos) const;

    int FPosX = 0;

private:
    friend class TTagsList;
    std::vector<TTag> m_tags;
};

// A tag-text document: a list of lines of character formats.
class TTagsList
{
public:
    TTagsList();

    // Sets the default colour and style and removes all lines.
    void SetDefaults(TColor DefColor, TFontStyles DefStyle);

    // Parses Value into the last line. A format left open at the end of one parse carries over into
    // the next one when the list already holds more than one line (paragraphs of one drawing).
    void SetTagText(const QString &Value);
    // Writes the first line back as tag text, over the plain text of the last parse.
    QString TagText() const;
    // The plain text of the last parse: markup removed, entities decoded.
    const QString &Text() const { return FText; }

    int Count() const { return int(m_lines.size()); }
    TTags &operator[](int index) { return m_lines[size_t(index)]; }
    const TTags &operator[](int index) const { return m_lines[size_t(index)]; }
    TTags &Last() { return m_lines.back(); }
    void Clear() { m_lines.clear(); }

    // Appends a fresh tag to the last line (creating the first line) and returns it. The reference
    // stays valid until the next tag is appended.
    TTag &AppendCharTag();
    // The tag before the last tag of the last line, or the last tag of the line before when the
    // last line holds one tag; nullptr when there is none.
    const TTag *PreviousCharTag() const;
    // Appends an empty line when the list already has lines.
    void StartNewLine();
    // Moves the tags from Index on into a new line (word wrapping).
    void BreakLineAt(int Index);

    // The colour a link gets when parsed now: FMissedURLColor for a file link whose file or folder
    // does not exist, else FURLColor.
    TColor LinkColorOf(const QString &url) const;

    TColor FDefColor = 0;
    TFontStyles FDefStyle;
    TFontStyles FLastStyle;
    TColor FLastColor = 0;
    TColor FLastBgColor = clNone;
    TColor FPrevColor = 0; // text colour when the open link began
    int FPosY = 0;
    int FLineHeight = 0;
    TColor FURLColor = clBlue;
    TColor FMissedURLColor = clRed;
    bool FUseSemibold = false;
    // Close and reopen the style tags around every font tag, so the output nests like HTML.
    bool FFontCloseTags = false;

private:
    QString FText;
    std::vector<TTags> m_lines;
};

// The plain text of a tag text; empty for an empty text.
QString TagTextToPlainText(const QString &Text);
// A tag text in canonical form (a text without "<" stays as it is), optionally with its line
// breaks as "<br>" for HTML consumers.
QString NormalizeTagText(const QString &Text, bool ToBR = false, bool FontCloseTags = false);
// Perceived brightness 0..1 of the colour's RGB value.
float ColorBrightness(TColor Color);
// Each CR, LF or CR LF becomes "<br>". For HTML consumers: the tag-text parser shows "<br>" as text.
QString LineBreaksToBR(const QString &Text);

// Parses Text, lets Rewrite change the link target of each character (empty outside links) and
// writes the text back in canonical form.
QString RewriteTagTextURLs(const QString &Text, const std::function<void(QString &URL)> &Rewrite);

// A value for a tag attribute, in double quotes, that the parser reads back unchanged: quotes
// doubled, "<" and ">" as entities.
QString QuoteTagTextAttribute(const QString &value);

// What tag text needs of the layers above it. Install at start-up, before other threads run; the
// functions are then called from any thread that parses tag text, so they must not touch widgets.
// The defaults are the behaviour without those layers.
struct TagTextServices
{
    // True when a link target names a file or folder (its colour then shows whether it exists).
    // Default: a drive colon at position 2 or a leading "\\".
    std::function<bool(const QString &link)> isFilePathLink;
    // The colour of link text in the active visual style. Default: clBlue.
    std::function<TColor()> linkColor;
};
void SetTagTextServices(TagTextServices services);
