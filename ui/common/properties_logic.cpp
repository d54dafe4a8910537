/*
 * Holds the rules and texts of the properties box as functions that keep no state between calls,
 * so the dialog can ask them at any time. Values read from an item go in, and a decision or a
 * finished text comes out. The count, size and quota texts all pass through FormatLangText, which
 * puts already formatted numbers into a language text.
 */
#include "ui/common/properties_logic.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"
#include "app/utils/tag_filter.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int txtWithSubfolders = 6149;
constexpr int txtCounting = 6144;
constexpr int txtQuotaUsage = 6164;
// Ten seconds as a part of a day.
constexpr double CreationSlack = 1.0 / 8640;

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

bool ChangedOnlyAtCreation(TDateTime Created, TDateTime Changed)
{
    // A change time before the creation time gives a negative difference and also counts as
    // unchanged.
    return Changed - Created <= CreationSlack;
}

bool KindShowsHistory(TItemType Kind)
{
    switch (Kind) {
    case itContact:
    case itContGroup:
    case itNote:
    case itTask:
    case itToDo:
    case itPassEntry:
        return true;
    // A new kind has no history page until it is listed above.
    default:
        return false;
    }
}

bool FolderShowsAutoArchive(int FolderType)
{
    return FolderType != MailFolderTemplates && FolderType != MailFolderArchive;
}

int NextHistorySort(int State, int Column)
{
    if (Column < 0)
        return State;
    const int next = Column + 1;
    // From the default -2, a click on column 1 gives 2 (same column, ascending), and a click on
    // column 0 gives 1.
    return std::abs(State) == next ? -State : next;
}

int CompareHistoryRows(const THistoryRowKeys &A, const THistoryRowKeys &B, int State)
{
    int result = 0;
    switch (std::abs(State)) {
    case 1:
        result = qrvl::CompareTextNoCase(A.Name, B.Name);
        break;
    case 3:
        result = qrvl::CompareTextNoCase(A.User, B.User);
        break;
    // Column 1, the date, and any state without a case of its own are ordered by change time.
    default:
        result = A.Changed < B.Changed ? -1 : A.Changed > B.Changed ? 1 : 0;
        break;
    }
    // Reduced to -1, 0 or 1 before the direction is applied; equal keys stay 0 both ways.
    return State < 0 ? -sign(result) : sign(result);
}

TShowUnreadBox ShowUnreadBoxFor(bool Own, const QList<bool> &Children)
{
    for (bool child : Children)
        if (child != Own)
            return TShowUnreadBox::Grayed;
    return Own ? TShowUnreadBox::Ticked : TShowUnreadBox::Unticked;
}

std::optional<bool> ShowUnreadToStore(TShowUnreadBox Box)
{
    // An empty optional is not the same as false: false is a value to be written.
    if (Box == TShowUnreadBox::Grayed)
        return std::nullopt;
    return Box == TShowUnreadBox::Ticked;
}

int AutoDeleteDaysFor(bool ArchiveSelected, int Days)
{
    if (!ArchiveSelected)
        return 0;
    // A number already chosen stays: 45 remains 45, only 0 becomes 30.
    return Days == 0 ? 30 : Days;
}

// Missing arguments leave their place empty and surplus ones are ignored. Inserted text is not
// searched again, so a percent sign in an argument survives. "%%s" gives a plain "%s", because the
// pair is matched first.
QString FormatLangText(const QString &Format, const QList<QString> &Args)
{
    static const QRegularExpression places(QStringLiteral("%(%|s|d|\\.\\d+f)"));
    QString result;
    int from = 0;
    int next = 0;
    auto it = places.globalMatch(Format);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += Format.mid(from, m.capturedStart() - from);
        if (m.captured(1) == QLatin1String("%"))
            result += u'%';
        else
            result += next < Args.size() ? Args[next++] : QString();
        from = m.capturedEnd();
    }
    result += Format.mid(from);
    return result;
}

QString CountWithSubfolders(qint64 Own, qint64 Sub)
{
    QString text = QString::number(Own);
    // Sub is the subfolders' share alone, so the total shown is the sum: 12 and 18 give 30.
    if (Sub != 0)
        text += u' ' + FormatLangText(LangText(txtWithSubfolders), {QString::number(Own + Sub)});
    return text;
}

QString SizeWithSubfolders(qint64 Own, qint64 Sub)
{
    QString text = FormatByteSize(Own);
    if (Sub != 0)
        text += u' ' + FormatLangText(LangText(txtWithSubfolders), {FormatByteSize(Own + Sub)});
    return text;
}

QString CountingSuffix(int Phase)
{
    return u' ' + LangText(txtCounting) + QString(qBound(0, Phase, 3), u'.');
}

QString MailObjectDisplayName(const QString &Name)
{
    // The comparison is exact, so "inbox" or "Inbox" passes through unchanged.
    return Name == QLatin1String("INBOX") ? QStringLiteral("Inbox") : Name;
}

int QuotaBarPosition(qint64 UsageKB, qint64 LimitKB)
{
    if (LimitKB <= 0)
        return 0;
    // In thousandths of the limit: 512 of 2048 gives 250.
    return int(std::llround(double(UsageKB) * 1000.0 / double(LimitKB)));
}

QString QuotaText(qint64 UsageKB, qint64 LimitKB)
{
    // The same 512 of 2048 gives 25.0 here, written with the locale's decimal sign.
    const double percent = LimitKB > 0 ? double(UsageKB) * 100.0 / double(LimitKB) : 0.0;
    return FormatLangText(LangText(txtQuotaUsage),
                          {FormatByteSize(UsageKB * 1024), FormatByteSize(LimitKB * 1024),
                           QLocale().toString(percent, 'f', 1)});
}
