/*
 * Looks up lunar dates in a table read from a resource and turns them into short Chinese texts.
 * The table is two parallel per-day arrays plus a hash that tells where each Gregorian month
 * starts in them and how many days it has. The first look-up inflates and parses the resource;
 * later ones only index. One shared instance serves the program, and LunarDateText creates or
 * releases it according to the setting it is given.
 */
#include "modules/calendar/core/lunar_dates.h"

#include <QFile>
#include <QtEndian>

namespace {

const char16_t *const MonthNames[] = {u"正", u"二", u"三", u"四", u"五",   u"六",
                                      u"七", u"八", u"九", u"十", u"十一", u"十二"};
const char16_t *const Digits[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};

// A two-character field of a line as a number, 0 when it is not one.
int Field(const QByteArray &Line, int From)
{
    // A line too short for the field yields an empty piece, which fails to parse and so also gives
    // 0.
    bool ok = false;
    const int value = Line.mid(From, 2).toInt(&ok);
    return ok ? value : 0;
}

// "YYYY" and "MM" of a line as one key; lines whose keys are not numbers get a key no date has.
int MonthKey(const QByteArray &Year, const QByteArray &Month)
{
    bool yearOk = false, monthOk = false;
    const int year = Year.toInt(&yearOk), month = Month.toInt(&monthOk);
    // "1984" and "10" give 198410, the same key GetLunarDate forms from a date.
    return yearOk && monthOk ? year * 100 + month : -1;
}

// Splits at CR LF, LF or a lone CR; a break at the very end adds no empty line.
std::vector<QByteArray> SplitLines(const QByteArray &Text)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = Text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(Text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (c == '\r' && i + 1 < n && Text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(Text.mid(start));
    return lines;
}

// Returned by reference so that callers can fill or reset the one pointer.
std::shared_ptr<TChineseLunarDates> &SharedInstance()
{
    static std::shared_ptr<TChineseLunarDates> instance;
    return instance;
}

} // namespace

// Day 1 names the month instead of the day: month 54 loses 50 and becomes 闰四月. Other days join a
// tens prefix and a digit: 23 gives 二十三. Days 20 and 30 have no digit and keep the prefix alone,
// while 10 needs its own 十 after 初.
QString TChineseLunarDates::DayText(int Month, int Day)
{
    QString text;
    if (Day == 1) {
        if (Month > 50) {
            text += QStringView(u"闰");
            Month -= 50;
        }
        if (Month >= 1 && Month <= 12)
            text += QStringView(MonthNames[Month - 1]);
        text += QStringView(u"月");
        return text;
    }
    if (Day <= 10)
        text = QStringView(u"初").toString();
    else if (Day <= 19)
        text = QStringView(u"十").toString();
    else if (Day <= 29)
        text = QStringView(u"二十").toString();
    else
        text = QStringView(u"三十").toString();
    const int digit = Day % 10;
    if (digit >= 1)
        text += QStringView(Digits[digit - 1]);
    else if (Day == 10)
        text += QStringView(u"十");
    return text;
}

void TChineseLunarDates::BuildTable()
{
    QFile resource(QStringLiteral(":/calendar/GregCLC"));
    if (!resource.open(QIODevice::ReadOnly)) {
        // Clears what an earlier build may have left, so a missing resource means an empty table.
        BuildTable(QByteArray());
        return;
    }
    const QByteArray packed = resource.readAll();
    // qUncompress takes the inflated size in front of the stream; a low guess only costs it a
    // larger buffer.
    QByteArray framed(4, Qt::Uninitialized);
    // The size must be big-endian. It is guessed at eight times the packed size and capped at 16
    // MB.
    qToBigEndian<quint32>(quint32(qMin<qsizetype>(packed.size() * 8, 1 << 24)), framed.data());
    framed += packed;
    BuildTable(qUncompress(framed));
}

// Relies on the order of the lines: a month's days must stand together, starting with the 1st and
// without gaps, because the Gregorian day in the line is not read and the position in the run
// stands for it.
void TChineseLunarDates::BuildTable(const QByteArray &Lines)
{
    FMonths.clear();
    FLunarMonths.clear();
    FLunarDays.clear();
    const std::vector<QByteArray> lines = SplitLines(Lines);
    FLunarMonths.reserve(lines.size());
    FLunarDays.reserve(lines.size());
    QByteArray year, month;
    TDaySpan *span = nullptr;
    TDaySpan spare;
    for (const QByteArray &line : lines) {
        const QByteArray lineYear = line.left(4), lineMonth = line.mid(5, 2);
        if (!span || lineYear != year || lineMonth != month) {
            year = lineYear;
            month = lineMonth;
            const int key = MonthKey(year, month);
            // A month met again later keeps its first days, as a keyed look-up finds the first.
            if (key < 0 || FMonths.contains(key)) {
                // The days of a repeated or unreadable month still go into the arrays but are
                // counted in a throwaway span, so no look-up reaches them.
                spare = TDaySpan();
                span = &spare;
            } else {
                // The pointer into the hash stays valid while the month lasts, as nothing is
                // inserted until the next month begins.
                span = &FMonths[key];
            }
            span->First = int(FLunarMonths.size());
        }
        const int m = Field(line, 11), d = Field(line, 14);
        // A month opened by this very line keeps a count of 0, so each of its days is refused by
        // GetLunarDate.
        if (m == 0 || d == 0)
            break;
        FLunarMonths.push_back(qint8(m));
        FLunarDays.push_back(qint8(d));
        ++span->Count;
    }
}

// Month and Day are left untouched when the result is false. The 23rd of a month is read at First
// + 22.
bool TChineseLunarDates::GetLunarDate(TDateTime Date, int &Month, int &Day)
{
    if (FLunarMonths.empty())
        BuildTable();
    const QDate date = qrvl::DateOf(Date);
    const auto span = FMonths.constFind(date.year() * 100 + date.month());
    if (span == FMonths.constEnd() || date.day() > span->Count)
        return false;
    const int index = span->First + date.day() - 1;
    Month = FLunarMonths[size_t(index)];
    Day = FLunarDays[size_t(index)];
    return true;
}

void TChineseLunarDates::GetDateText(TSPBasePlanner *, TDateTime Date, QString &Text)
{
    Text.clear();
    int month = 0, day = 0;
    if (GetLunarDate(Date, month, day))
        Text = DayText(month, day);
}

// The caller gets its own reference, so an instance in use outlives FreeSharedLunarDates until
// that reference is dropped.
std::shared_ptr<TChineseLunarDates> SharedLunarDates()
{
    std::shared_ptr<TChineseLunarDates> &instance = SharedInstance();
    if (!instance)
        instance = std::make_shared<TChineseLunarDates>();
    return instance;
}

void FreeSharedLunarDates()
{
    SharedInstance().reset();
}

QString LunarDateText(TDateTime Date, int AlternativeCalendar)
{
    if (AlternativeCalendar != 1) {
        FreeSharedLunarDates();
        return QString();
    }
    QString text;
    SharedLunarDates()->GetDateText(nullptr, Date, text);
    return text;
}
