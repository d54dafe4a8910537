#pragma once

// The rules of the letters bar (TLettersBar, letters_bar.h) without widgets: which alphabets it
// offers, which languages it shows, how a column's letters are grouped when the bar is short, where
// a click on a letter jumps to, and what a drag of the splitter beside it does. Sizes are design
// pixels; the widget scales them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A letter cell is as large as the language button (27 by 18) plus one pixel in height; a column is
// a cell and a gap of 3 wide; a letter button is 22 high.
inline constexpr int LetterCellWidth = 27;
inline constexpr int LetterCellHeight = 18 + 1;
inline constexpr int LetterColumnGap = 3;
inline constexpr int LetterButtonHeight = 22;

// English's alphabet: another language with exactly these letters gets no column of its own.
inline constexpr char16_t PlainLatinLetters[] = u"abcdefghijklmnopqrstuvwxyz";

struct TLetterAlphabet
{
    QString Letters;        // lower case, as the language file has them
    int LanguageIndex = -1; // position in the language table (Languages)
    int LanguageID = 0;     // the language's id as the table holds it (English: 0x0409)
};

// The alphabets the bar can show, in the order of Candidates (one per language of the table, with
// its "Letters" value): English's whenever it has letters; another language's only when English
// is present (EnglishIndex >= 0) and its letters differ from the plain Latin ones. Without English,
// none.
QList<TLetterAlphabet> UsableLetterAlphabets(const QList<TLetterAlphabet> &Candidates, int EnglishIndex);
// The same for the program's language table, each file's alphabet read from it now.
QList<TLetterAlphabet> LoadLetterAlphabets();

// The position in Alphabets of the language's alphabet, -1 when it has none.
int IndexOfLetterLanguage(const QList<TLetterAlphabet> &Alphabets, int LanguageID);

// The languages shown, rightmost column first, from the setting's comma text of decimal ids: ids
// without an alphabet (and repeats) are left out; when none is left, the interface language's id
// (which may have no alphabet: the bar then stays empty).
QList<int> ChosenLetterLanguages(const QString &CommaText, const QList<TLetterAlphabet> &Alphabets,
                                 int InterfaceLanguageID);
// The comma text the setting keeps.
QString LetterLanguagesText(const QList<int> &Chosen);

// Numerator / Denominator (> 0) to the nearest integer, a half to the even one.
int RoundHalfEvenDiv(qint64 Numerator, qint64 Denominator);

// How many buttons a column of an alphabet of AlphabetLength letters gets in a bar ClientHeight
// high: below the "123" button, above the language button. Never negative.
int LetterColumnRows(int AlphabetLength, int ClientHeight, int CellHeight = LetterCellHeight,
                     int ButtonHeight = LetterButtonHeight);
// The captions of a column of Rows buttons, top down: one letter each when Rows equals the
// alphabet's length; else Rows runs, run k ending at letter round(length / Rows × k), a run of more
// than two letters captioned "first-last", a shorter one with its letters.
QStringList LetterColumnCaptions(const QString &Alphabet, int Rows);
// The letter a button stands for: the first character of its caption ("1" for "123").
QChar CaptionLetter(const QString &Caption);

// The row the list jumps to for Letter. RowValue(i) is row i's value of the sort field, rows in list
// order; a row counts as below the letter when its first character compares below it, ignoring
// case. Ascending: the first row from the top that is not below, past the end the last row. Else
// (descending or custom order) the first row from the bottom up that is not below, past the top the
// first row. -1 for an empty list.
int LetterJumpTarget(int RowCount, const std::function<QString(int Row)> &RowValue, QChar Letter,
                     bool Ascending);
int LetterJumpTarget(const QStringList &RowValues, QChar Letter, bool Ascending);

// The width a drag of the splitter may give the bar: never wider than CurrentWidth (when the bar
// has a width), in whole columns.
int LettersBarAllowedWidth(int ProposedWidth, int CurrentWidth, int ColumnWidth);

// What the end of a drag to Width does to the chosen languages: fewer whole columns than chosen
// languages drop the last chosen one; one column with none chosen takes English (EnglishID, 0 when
// there is no English file) or else the first alphabet's language. True when Chosen changed.
bool ApplyLettersBarMove(int Width, int ColumnWidth, QList<int> &Chosen,
                         const QList<TLetterAlphabet> &Alphabets, int EnglishID);
