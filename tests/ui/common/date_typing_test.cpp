#include "ui/common/date_typing.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

namespace {

const QLocale typingLocale(QLocale::English, QLocale::UnitedKingdom);

// The date formats the options offer, and the locales' own short and named forms.
const char *const typingDateFormats[] = {"M/d/yyyy",   "dd/MM/yyyy", "yyyy-MM-dd", "MM-dd-yyyy",  "M-d-yyyy",
                                         "dd.MM.yyyy", "d.M.yyyy",   "d MMM yyyy", "d MMMM yyyy", "M/d/yy"};

// Where the typing starts: the whole text selected, or one section selected.
enum class TSel { Whole, Section0, Section1, Section2 };

// The typing of Typed into a field in Format showing From, ended as the field ends it.
QDateTime typed(const char *Format, const QDateTime &From, TSel Sel, const QString &Typed)
{
    TDateTimeTyping t(QString::fromLatin1(Format), typingLocale);
    t.Reset(From);
    const QString shown = t.Text();
    if (Sel == TSel::Whole) {
        t.Begin(0, int(shown.size()));
    } else {
        // Select the section by its index: begin at the whole text, step over separators.
        t.Begin(0, int(shown.size()));
        for (int i = 0; i < int(Sel) - int(TSel::Section0); ++i)
            t.Type(u'\u00B7');
        const int start = t.SelStart();
        t.Reset(From);
        t.Begin(start, 1);
    }
    for (const QChar c : Typed)
        t.Type(c);
    const QDateTime result = t.Result();
    t.End();
    return result;
}

QString fmt(const QDateTime &D)
{
    return D.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(DateTyping, ShownTextIsTheFieldsOwn)
{
    const QDateTime samples[] = {QDateTime(QDate(2026, 3, 19), QTime(14, 5)),
                                 QDateTime(QDate(2027, 1, 4), QTime(0, 0)),
                                 QDateTime(QDate(1999, 12, 31), QTime(23, 59))};
    const char *const timeFormats[] = {"HH:mm",    "H:mm",     "h:mm AP",
                                       "hh:mm ap", "HH:mm:ss", "ddd d MMM yyyy HH:mm"};
    for (const QDateTime &d : samples) {
        for (const char *f : typingDateFormats) {
            TDateTimeTyping t(QString::fromLatin1(f), typingLocale);
            t.Reset(d);
            EXPECT_EQ(t.Text(), typingLocale.toString(d, QString::fromLatin1(f))) << f;
        }
        for (const char *f : timeFormats) {
            TDateTimeTyping t(QString::fromLatin1(f), typingLocale);
            t.Reset(d);
            EXPECT_EQ(t.Text(), typingLocale.toString(d, QString::fromLatin1(f))) << f;
        }
    }
}

TEST(DateTyping, AWholeDateTypedOverTheSelectedOneIsThatDate)
{
    // 19 March 2026 shown; 4 January 2027 typed: every section differs, and the shown day (19)
    // would leave a 9 if only the last digit of a day counted.
    const QDateTime from(QDate(2026, 3, 19), QTime(0, 0));
    const QDate want(2027, 1, 4);
    for (const char *f : typingDateFormats) {
        const QString format = QString::fromLatin1(f);
        const QString withSeparators = typingLocale.toString(want, format);
        // Padded digits without separators: "04012027", "04jan2027".
        QString padded = format;
        padded.replace(QLatin1String("dd"), QLatin1String("d"))
            .replace(QLatin1String("MMMM"), QLatin1String("MMM"))
            .replace(QLatin1String("MMM"), QLatin1String("'jan'"))
            .replace(QLatin1String("MM"), QLatin1String("M"))
            .replace(QLatin1String("M"), QLatin1String("'01'"))
            .replace(QLatin1String("d"), QLatin1String("'04'"));
        QString digitsOnly = typingLocale.toString(want, padded);
        digitsOnly.remove(QRegularExpression(QStringLiteral("[^0-9a-z]")));
        EXPECT_EQ(typed(f, from, TSel::Whole, withSeparators).date(), want)
            << f << " " << withSeparators.toStdString();
        EXPECT_EQ(typed(f, from, TSel::Whole, digitsOnly).date(), want)
            << f << " " << digitsOnly.toStdString();
        // The separator may be another one than the format's.
        QString otherSeparators = withSeparators;
        otherSeparators.replace(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")), QStringLiteral("-"));
        EXPECT_EQ(typed(f, from, TSel::Whole, otherSeparators).date(), want)
            << f << " " << otherSeparators.toStdString();
    }
}

TEST(DateTyping, TypingIntoOneSectionReplacesThatSection)
{
    const QDateTime from(QDate(2026, 3, 19), QTime(0, 0));
    struct Case
    {
        const char *Format;
        TSel Sel;
        const char *Typed;
        QDate Want;
    };
    const Case cases[] = {
        {"dd/MM/yyyy", TSel::Section0, "4", QDate(2026, 3, 4)},
        {"dd/MM/yyyy", TSel::Section0, "25", QDate(2026, 3, 25)},
        {"dd/MM/yyyy", TSel::Section0, "3", QDate(2026, 3, 3)},  // 3 could begin 30: ended by the field
        {"dd/MM/yyyy", TSel::Section0, "35", QDate(2026, 3, 5)}, // 35 is no day: 5 starts afresh
        {"dd/MM/yyyy", TSel::Section1, "1", QDate(2026, 1, 19)},
        {"dd/MM/yyyy", TSel::Section1, "12", QDate(2026, 12, 19)},
        {"dd/MM/yyyy", TSel::Section2, "2027", QDate(2027, 3, 19)},
        {"dd/MM/yyyy", TSel::Section2, "27", QDate(2027, 3, 19)}, // two digits: the nearest such year
        {"dd/MM/yyyy", TSel::Section2, "99", QDate(1999, 3, 19)},
        {"M/d/yyyy", TSel::Section0, "7", QDate(2026, 7, 19)},
        {"M/d/yyyy", TSel::Section1, "4", QDate(2026, 3, 4)},
        {"d MMM yyyy", TSel::Section1, "ja", QDate(2026, 1, 19)},
        {"d MMM yyyy", TSel::Section1, "Jun", QDate(2026, 6, 19)},
        {"d MMM yyyy", TSel::Section1, "Jul", QDate(2026, 7, 19)},
        {"d MMM yyyy", TSel::Section1, "s", QDate(2026, 9, 19)},
        {"d MMM yyyy", TSel::Section1, "11", QDate(2026, 11, 19)}, // a month's number in a named month
        {"d MMMM yyyy", TSel::Section1, "august", QDate(2026, 8, 19)},
        {"yyyy-MM-dd", TSel::Section2, "4", QDate(2026, 3, 4)},
        {"yyyy-MM-dd", TSel::Section1, "4", QDate(2026, 4, 19)},
        // A day past the month's end is its last day.
        {"dd/MM/yyyy", TSel::Whole, "31/02/2027", QDate(2027, 2, 28)},
        {"dd/MM/yyyy", TSel::Whole, "29.2.2028", QDate(2028, 2, 29)},
        // Only the first sections typed: the rest stays.
        {"dd/MM/yyyy", TSel::Whole, "4", QDate(2026, 3, 4)},
        {"dd/MM/yyyy", TSel::Whole, "4/1", QDate(2026, 1, 4)},
        // A separator on an untouched section moves past it.
        {"dd/MM/yyyy", TSel::Whole, "/5", QDate(2026, 5, 19)},
        // Letters in a numeric section and digits in the month name mean nothing more.
        {"dd/MM/yyyy", TSel::Whole, "x4", QDate(2026, 3, 4)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typed(c.Format, from, c.Sel, QString::fromLatin1(c.Typed)).date(), c.Want)
            << c.Format << " " << int(c.Sel) << " " << c.Typed;
}

TEST(DateTyping, TimesTypedWholeOrBySection)
{
    const QDateTime from(QDate(2026, 3, 19), QTime(9, 30));
    const QDateTime afternoon(QDate(2026, 3, 19), QTime(15, 30));
    struct Case
    {
        const char *Format;
        QDateTime From;
        TSel Sel;
        const char *Typed;
        QTime Want;
    };
    const Case cases[] = {
        {"HH:mm", from, TSel::Whole, "14:19", QTime(14, 19)},
        {"HH:mm", from, TSel::Whole, "1419", QTime(14, 19)},
        {"HH:mm", from, TSel::Whole, "9:05", QTime(9, 5)},
        {"HH:mm", from, TSel::Whole, "905", QTime(9, 5)}, // 9 cannot begin an hour of two digits
        {"HH:mm", from, TSel::Whole, "27", QTime(7, 30)}, // 27 is no hour
        {"H:mm", from, TSel::Whole, "23.45", QTime(23, 45)},
        {"HH:mm", from, TSel::Section1, "5", QTime(9, 5)},
        {"HH:mm", from, TSel::Section1, "75", QTime(9, 5)}, // 75 is no minute
        {"HH:mm", from, TSel::Section0, "1", QTime(1, 30)},
        {"h:mm AP", from, TSel::Whole, "2:30 pm", QTime(14, 30)},
        {"h:mm AP", from, TSel::Whole, "230p", QTime(14, 30)},
        {"h:mm AP", afternoon, TSel::Whole, "11:15", QTime(23, 15)}, // the shown PM stays
        {"h:mm AP", afternoon, TSel::Whole, "11:15a", QTime(11, 15)},
        {"h:mm AP", from, TSel::Whole, "12:00 AM", QTime(0, 0)},
        {"hh:mm ap", from, TSel::Section2, "p", QTime(21, 30)},
        {"HH:mm:ss", from, TSel::Whole, "10:11:12", QTime(10, 11, 12)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typed(c.Format, c.From, c.Sel, QString::fromLatin1(c.Typed)).time(), c.Want)
            << c.Format << " " << int(c.Sel) << " " << c.Typed;
}

TEST(DateTyping, TheFieldShowsWhatIsTypedAndEndsAfterTheLastSection)
{
    TDateTimeTyping t(QStringLiteral("d MMM yyyy"), typingLocale);
    t.Reset(QDateTime(QDate(2026, 3, 19), QTime(0, 0)));
    t.Begin(0, int(t.Text().size()));
    EXPECT_EQ(t.SelStart(), 0);
    EXPECT_EQ(t.SelLength(), 2) << "the day is selected";
    t.Type(u'4');
    EXPECT_EQ(t.Text(), "4 Mar 2026");
    EXPECT_EQ(t.SelStart(), 2) << "the month is selected";
    EXPECT_EQ(t.SelLength(), 3);
    EXPECT_EQ(t.SectionIndex(), 1);
    for (const QChar c : QStringLiteral(" Jan 2"))
        t.Type(c);
    EXPECT_EQ(t.Text(), "4 Jan 2");
    EXPECT_EQ(t.SelStart(), 7) << "the caret after the typed digit";
    EXPECT_EQ(t.SelLength(), 0);
    EXPECT_FALSE(t.Finished());
    EXPECT_TRUE(t.Backspace());
    EXPECT_EQ(t.Text(), "4 Jan 2026") << "nothing typed in the year: its value shows";
    EXPECT_FALSE(t.Backspace());
    for (const QChar c : QStringLiteral("2027"))
        t.Type(c);
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(fmt(t.Result()), "2027-01-04 00:00");
    t.End();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Text(), "4 Jan 2027");

    // The caret in the month (no selection) starts there.
    t.Reset(QDateTime(QDate(2026, 3, 19), QTime(0, 0)));
    t.Begin(4, 0);
    EXPECT_EQ(t.SectionIndex(), 1);
    t.Begin(2, 0);
    EXPECT_EQ(t.SectionIndex(), 0) << "right after the day's digits";
    t.Begin(10, 0);
    EXPECT_EQ(t.SectionIndex(), 2);

    // A weekday is shown, never typed into.
    TDateTimeTyping w(QStringLiteral("ddd d/M/yyyy"), typingLocale);
    w.Reset(QDateTime(QDate(2026, 3, 19), QTime(0, 0)));
    w.Begin(0, int(w.Text().size()));
    EXPECT_EQ(w.SectionIndex(), 1) << "the day, not the weekday";
    for (const QChar c : QStringLiteral("4/1/2027"))
        w.Type(c);
    EXPECT_TRUE(w.Finished());
    w.End();
    EXPECT_EQ(w.Text(), "Mon 4/1/2027");
}

} // namespace
