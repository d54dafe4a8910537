#pragma once

// What typing does in a date or time field, kept apart from the widgets so that it can be driven
// as a table. The field's text follows its display format (Qt's notation: d, dd, MMM, yyyy, h, HH,
// mm, AP ...); typed characters go into one section after the other, a typed separator ends the
// section, and a section ends by itself once no further digit could belong to it (a day of 4, a
// month of 2, four year digits). A separator typed right after a section ended by itself is taken
// as the one the user meant there, so "4 Jan 2027", "4jan2027" and "04/01/2027" all land whole.
// The field's value changes only when the typing ends (TDateTimeTyping::Result): the sections
// typed so far may form a date outside the field's range on the way.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVector>

enum class TTypedSectionKind {
    Day,
    Month,
    MonthName,
    Year,
    ShortYear,
    Hour,
    Minute,
    Second,
    AmPm,
    Fixed // weekday names, milliseconds, time zones: shown, never typed into
};

// One piece of the display format: literal text, or a section of the value.
struct TTypedPiece
{
    bool Literal = true;
    QString Text; // the literal's text, or the format letters of the section
    TTypedSectionKind Kind = TTypedSectionKind::Fixed;
};

// The display format cut into pieces; a lone letter with no meaning stays literal text.
QVector<TTypedPiece> ParseDateTimeFormat(const QString &QtFormat);

class TDateTimeTyping
{
public:
    TDateTimeTyping(const QString &QtFormat, const QLocale &Locale);

    // Ends any typing and shows Value.
    void Reset(const QDateTime &Value);

    // Starts typing at the section under the selection's start; a selection of the whole text starts
    // at the first section (the typed date replaces the shown one).
    void Begin(int SelStart, int SelLength);
    bool Active() const { return m_active; }
    // A typed character; true when the field takes it (every printable character is taken).
    bool Type(QChar Ch);
    // Takes back the last typed character of the current section; true when there was one.
    bool Backspace();
    // The last section has been typed: the field takes Result and typing ends.
    bool Finished() const { return m_finished; }
    // The sections as typed so far, the section under way included; a day beyond the month's end is
    // the month's last day, an hour with AM/PM is on the 24-hour clock.
    QDateTime Result() const;
    // Ends typing; Result stays what the field should take.
    void End();

    // What the field shows now, and the part of it to select (length 0: the caret at SelStart).
    QString Text() const;
    int SelStart() const { return m_selStart; }
    int SelLength() const { return m_selLength; }
    // The position of the current section among the format's sections (for the field's own
    // section index), -1 when there is none.
    int SectionIndex() const;

private:
    struct TValues
    {
        int Year = 2000, Month = 1, Day = 1;
        int Hour = 0, Minute = 0, Second = 0, MSec = 0; // Hour on the 24-hour clock
    };

    bool typeDigit(QChar Ch);
    bool typeLetter(QChar Ch);
    bool typeSeparator();
    void advance();
    void applyBuffer(TValues &Values) const;
    void finishSection();
    QString sectionText(const TTypedPiece &Piece, const TValues &Values, bool Current) const;
    void updateSelection();
    bool twelveHour() const { return m_twelveHour; }
    int firstSection() const;
    int nextSection(int From) const;
    int maxOf(TTypedSectionKind Kind) const;
    static int digitsOf(const TTypedPiece &Piece);
    int monthMatches(const QString &Prefix, int *First) const;

    QVector<TTypedPiece> m_pieces;
    QLocale m_locale;
    bool m_twelveHour = false;
    TValues m_values;
    QDateTime m_start; // the value typing started from
    bool m_active = false;
    bool m_finished = false;
    bool m_autoAdvanced = false;
    int m_current = -1; // index into m_pieces
    QString m_buffer;   // digits or letters typed into the current section
    int m_selStart = 0;
    int m_selLength = 0;
};
