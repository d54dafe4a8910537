#pragma once

// What the formatting commands do to one style: every character and paragraph command is a code
// (the number of the text that captions it), and a style met in the selection is converted by the
// code and the frame's formatting state into the style that replaces it. Plain functions on style
// values, so that the rules can be checked without an editor.

#include "ui/richtext/document/rv_style.h"

#include <QColor>
#include <QList>

// Text conversion codes.
enum TTextFormatCode {
    fcBold = 450, fcItalic = 451, fcUnderline = 452, fcFontName = 453, fcFontSize = 454,
    fcFontColor = 455, fcBackColor = 456, fcSubscript = 457, fcSuperscript = 458, fcStrike = 475,
    fcSearchHighlight = 500, fcLinkLook = 501, fcSizeUp = 503, fcSizeDown = 504, fcTextTemplate = 700
};
// Paragraph conversion codes.
enum TParaFormatCode {
    fcAlignLeft = 459, fcAlignCenter = 460, fcAlignRight = 461, fcAlignJustify = 462,
    fcIndentLess = 463, fcIndentMore = 464, fcCheckBoxIndent = 465, fcParaColor = 471,
    fcParaTemplate = 800
};

// The state the toolbar keeps and the conversions read.
struct TFormatState
{
    int CurFontStyle = 0;  // TFontStyleBit set the style buttons toggle
    int ScriptState = 0;   // -1 subscript, 0 normal, +1 superscript
    int CurAlignment = rvaLeft;
    QString FontName;      // the font combo's text
    QString SizeText;      // the size combo's text
    QColor LastFontColor = QColor(0, 0, 0);
    QColor LastBackColor = QColor(255, 255, 0);
    QColor LastParaColor;  // invalid: none
    QColor LastPageColor;
    bool DarkTheme = false;
    bool SelectionHasCheckBoxes = false;
    // The system's highlight pair, for the search highlight.
    QColor Highlight = QColor(0, 120, 215);
    QColor HighlightText = QColor(255, 255, 255);
    QColor WindowText = QColor(0, 0, 0);
    // Width of a check box with its spacing, for the check-box indent.
    int CheckBoxIndent = 0;
    bool CaretOnCheckBox = false;
    // The style template of the chosen style line (codes 700 and 800), nullptr for none.
    const TRVStyleTemplate *Template = nullptr;
};

// The size list of the size combo.
const QList<int> &FontSizeList();
// The next larger (Up) or smaller size of the list; the size itself at the list's ends.
int NextFontSize(int Size, bool Up);

// Applies Code to a copy of text style StyleNo (Style). Returns false when the code changes
// nothing for this style (a search highlight met again).
bool ConvertTextStyle(TFontInfo &Style, int StyleNo, int Code, const TFormatState &State);
void ConvertParaStyle(TParaInfo &Style, int Code, const TFormatState &State);

// The index a converted copy takes: an equal style found (after the template codes one made from
// the same template, searched from the end) or the copy appended.
int FindOrAddTextStyle(TFontInfos &Styles, TFontInfo Style, int StyleNo, int Code);
int FindOrAddParaStyle(TParaInfos &Styles, TParaInfo Style, int Code);

// The highest index of a style with exactly this name, -1 when none.
int TextStyleIndexByName(const TRVStyle &Style, const QString &Name);
int ParaStyleIndexByName(const TRVStyle &Style, const QString &Name);

// The alignment a paragraph code stands for.
int AlignmentOfCode(int Code);

// The style template the style combo shows for the caret: the template of its text style, else
// the one whose paragraph part formatted that text, else its paragraph's template, else the first
// template; -1 without templates.
int CaretStyleTemplateId(const TFontInfo &Text, const TParaInfo &Para, const QList<TRVStyleTemplate> &Templates);
// The combo line of template Id among the style lines whose ids are LineIds, searched from the
// last line; line 0 when no template has the id or no line carries it.
int StyleComboLine(const QList<int> &LineIds, int Id, const QList<TRVStyleTemplate> &Templates);
