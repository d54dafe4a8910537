#pragma once

// The numbered style tables of a rich-text document. Items refer to their text and paragraph style
// by number (index in TRVStyle::TextStyles / ParaStyles), as formatting codes, link twins and the
// style gallery address them. Plain values; copy freely.

#include <QColor>
#include <QList>
#include <QString>

class QDataStream;

enum TFontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFontInfo
{
    QString StyleName;
    bool Standard = false;
    QString FontName = QStringLiteral("Arial");
    int Size = 10; // points
    int Style = 0; // TFontStyleBit set
    QColor Color = QColor(0, 0, 0);
    QColor BackColor; // invalid: no highlight
    int VShift = 0;   // percent of the font height; sub/superscript keep 3 x unshifted size here
    bool Jump = false;
    int NextStyleNo = -1;
    bool Protection = false;
    bool Unicode = true;
    int StyleTemplateId = -1;
    int ParaStyleTemplateId = -1;

    // Equal in every font property; names, Standard and template ids are not font properties.
    bool SameFont(const TFontInfo &Other, bool IgnoreNextStyleNo = true) const;
};

enum TRVAlignment { rvaLeft = 0, rvaRight = 1, rvaCenter = 2, rvaJustify = 3 };

struct TParaInfo
{
    QString StyleName;
    bool Standard = false;
    int Alignment = rvaLeft;
    int LeftIndent = 0; // pixels at 96 DPI
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    QColor BackgroundColor; // invalid: none
    int LineSpacing = 100;  // percent of single spacing
    // Border: total width in pixels (0: none) and its distance from the text, left/top/right/bottom.
    int BorderWidth = 0;
    int BorderOffsets[4] = {0, 0, 0, 0};
    // A protected paragraph style keeps its look when a paragraph format is applied over it.
    bool StyleProtect = false;
    int StyleTemplateId = -1;

    bool SamePara(const TParaInfo &Other) const;
};

enum TRVListType { rvlstBullet = 0, rvlstDecimal = 1, rvlstLowerAlpha = 2, rvlstUpperAlpha = 3,
                   rvlstLowerRoman = 4, rvlstUpperRoman = 5 };

struct TRVListLevel
{
    int ListType = rvlstBullet;
    int LeftIndent = 24;
    QString FontName; // empty: the text's font
    int FontSize = 0;
    QColor FontColor;
    int FontStyle = 0;
    bool HasNumbering() const { return ListType != rvlstBullet; }
};

struct TRVListInfo
{
    QString StyleName;
    QList<TRVListLevel> Levels;
    bool SameList(const TRVListInfo &Other) const;
};

// Properties a style template sets (the rest of a style it is applied to stays as it was).
enum TRVTextProperty {
    rvfiFontName = 1, rvfiSize = 2, rvfiBold = 4, rvfiItalic = 8, rvfiUnderline = 16,
    rvfiStrikeout = 32, rvfiVShift = 64, rvfiColor = 128, rvfiBackColor = 256,
    rvfiCharScale = 512, rvfiCharSpacing = 1024, rvfiUnderlineType = 2048, rvfiUnderlineColor = 4096
};
enum TRVParaProperty {
    rvpiFirstIndent = 1, rvpiLeftIndent = 2, rvpiRightIndent = 4, rvpiSpaceBefore = 8,
    rvpiSpaceAfter = 16, rvpiAlignment = 32, rvpiLineSpacing = 64, rvpiLineSpacingType = 128,
    rvpiBackground_Color = 256
};
inline constexpr int AllTextProperties = 8191;
inline constexpr int DefaultTemplateTextProperties = rvfiFontName | rvfiSize;
inline constexpr int AllParaProperties = 511;
enum TRVStyleTemplateKind { rvstkParaText = 0, rvstkPara = 1, rvstkText = 2 };

// The name of the document's default style, which can be neither renamed nor removed.
inline constexpr char DefaultStyleTemplateName[] = "%%default%%";

struct TRVStyleTemplate
{
    int Id = -1;
    int ParentId = -1;
    QString Name;
    int ShortCut = 0; // stored shortcut code, 0 none
    int Kind = rvstkParaText;
    int ValidText = AllTextProperties;
    int ValidPara = AllParaProperties;
    TFontInfo TextStyle;
    TParaInfo ParaStyle;

    // Copies the valid properties of the template onto a style.
    void ApplyToText(TFontInfo &Style) const;
    void ApplyToPara(TParaInfo &Style) const;
};

class TFontInfos : public QList<TFontInfo>
{
public:
    // The first style with the same font properties as Style, -1 when none.
    int FindSuchStyle(const TFontInfo &Style, bool IgnoreNextStyleNo = true) const;
    // FindSuchStyle, or Style appended as a non-standard style made from BaseStyleNo.
    int FindOrAdd(TFontInfo Style, int BaseStyleNo);
};

class TParaInfos : public QList<TParaInfo>
{
public:
    int FindSuchStyle(const TParaInfo &Style) const;
    int FindOrAdd(TParaInfo Style);
};

class TRVListInfos : public QList<TRVListInfo>
{
public:
    int FindSuchStyle(const TRVListInfo &Style) const;
};

class TRVStyle
{
public:
    TFontInfos TextStyles;
    TParaInfos ParaStyles;
    TRVListInfos ListStyles;
    QList<TRVStyleTemplate> StyleTemplates;
    QColor PageColor; // invalid: the default window colour

    // One plain text style and one paragraph style: the least a document needs.
    TRVStyle();
    // The style sheet a note editor starts with.
    static TRVStyle NoteEditorStyle();
};

QDataStream &operator<<(QDataStream &Stream, const TRVStyle &Style);
QDataStream &operator>>(QDataStream &Stream, TRVStyle &Style);
