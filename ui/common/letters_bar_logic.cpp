#include "ui/common/letters_bar_logic.h"

#include "app/core/language.h"

#include <QCollator>

#include <algorithm>

QList<TLetterAlphabet> UsableLetterAlphabets(const QList<TLetterAlphabet> &Candidates, int EnglishIndex)
{
    QList<TLetterAlphabet> usable;
    if (EnglishIndex < 0)
        return usable;
    for (const TLetterAlphabet &candidate : Candidates) {
        if (candidate.Letters.isEmpty())
            continue;
        if (candidate.LanguageIndex == EnglishIndex || candidate.Letters != QStringView(PlainLatinLetters))
            usable << candidate;
    }
    return usable;
}

QList<TLetterAlphabet> LoadLetterAlphabets()
{
    QList<TLetterAlphabet> candidates;
    for (int i = 0; i < static_cast<int>(Languages.size()); ++i)
        candidates << TLetterAlphabet{LanguageLetters(i), i, Languages[i].ID};
    return UsableLetterAlphabets(candidates, EnglishLanguageIndex());
}

int IndexOfLetterLanguage(const QList<TLetterAlphabet> &Alphabets, int LanguageID)
{
    for (qsizetype i = 0; i < Alphabets.size(); ++i)
        if (Alphabets[i].LanguageID == LanguageID)
            return static_cast<int>(i);
    return -1;
}

QList<int> ChosenLetterLanguages(const QString &CommaText, const QList<TLetterAlphabet> &Alphabets,
                                 int InterfaceLanguageID)
{
    QList<int> chosen;
    for (QStringView part : QStringView(CommaText).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && IndexOfLetterLanguage(Alphabets, id) >= 0 && !chosen.contains(id))
            chosen << id;
    }
    // 0 is no language: the "123" button's tag, and the id of a table without a current language.
    if (chosen.isEmpty() && InterfaceLanguageID != 0)
        chosen << InterfaceLanguageID;
    return chosen;
}

QString LetterLanguagesText(const QList<int> &Chosen)
{
    QStringList parts;
    for (int id : Chosen)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

int RoundHalfEvenDiv(qint64 Numerator, qint64 Denominator)
{
    qint64 quotient = Numerator / Denominator;
    qint64 remainder = Numerator % Denominator;
    if (remainder < 0) {
        --quotient;
        remainder += Denominator;
    }
    if (2 * remainder > Denominator || (2 * remainder == Denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

int LetterColumnRows(int AlphabetLength, int ClientHeight, int CellHeight, int ButtonHeight)
{
    // One button's height is kept free for the "123" button at the top.
    const int rows = (ClientHeight - CellHeight - 8) / ButtonHeight - 1;
    return std::max(0, std::min(AlphabetLength, rows));
}

QStringList LetterColumnCaptions(const QString &Alphabet, int Rows)
{
    const int length = static_cast<int>(Alphabet.size());
    Rows = std::min(Rows, length);
    QStringList captions;
    if (Rows <= 0)
        return captions;
    if (Rows == length) {
        for (QChar letter : Alphabet)
            captions << QString(letter);
        return captions;
    }
    int start = 1;
    for (int k = 1; k <= Rows; ++k) {
        const int end = RoundHalfEvenDiv(qint64(length) * k, Rows);
        const QString run = Alphabet.mid(start - 1, end - start + 1);
        captions << (run.size() > 2 ? run.front() + QStringLiteral("-") + run.back() : run);
        start = end + 1;
    }
    return captions;
}

QChar CaptionLetter(const QString &Caption)
{
    return Caption.isEmpty() ? QChar() : Caption.front();
}

int LetterJumpTarget(int RowCount, const std::function<QString(int Row)> &RowValue, QChar Letter,
                     bool Ascending)
{
    if (RowCount <= 0)
        return -1;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString letter(Letter);
    const auto below = [&](int row) { return collator.compare(RowValue(row).left(1), letter) < 0; };
    if (Ascending) {
        for (int row = 0; row < RowCount; ++row)
            if (!below(row))
                return row;
        return RowCount - 1;
    }
    for (int row = RowCount - 1; row >= 0; --row)
        if (!below(row))
            return row;
    return 0;
}

int LetterJumpTarget(const QStringList &RowValues, QChar Letter, bool Ascending)
{
    return LetterJumpTarget(
        static_cast<int>(RowValues.size()), [&](int row) { return RowValues[row]; }, Letter, Ascending);
}

int LettersBarAllowedWidth(int ProposedWidth, int CurrentWidth, int ColumnWidth)
{
    int width = std::max(0, ProposedWidth);
    if (CurrentWidth > 0)
        width = std::min(width, CurrentWidth);
    return ColumnWidth * RoundHalfEvenDiv(width, ColumnWidth);
}

bool ApplyLettersBarMove(int Width, int ColumnWidth, QList<int> &Chosen,
                         const QList<TLetterAlphabet> &Alphabets, int EnglishID)
{
    const int columns = RoundHalfEvenDiv(Width, ColumnWidth);
    if (columns > 0 && columns < Chosen.size()) {
        Chosen.removeLast();
        return true;
    }
    if (columns == 1 && Chosen.isEmpty()) {
        if (EnglishID != 0)
            Chosen << EnglishID;
        else if (!Alphabets.isEmpty())
            Chosen << Alphabets.front().LanguageID;
        return !Chosen.isEmpty();
    }
    return false;
}
