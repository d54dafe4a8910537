/*
 * Turns attachment names and content ids into one column text and back, reduces names to a bare
 * file name, tests folder containment, copies streams, and recognises calendar attachments as
 * invitations, cancellations or replies. The three calendar checks share one path: the file
 * extension is tested first, so other data is never parsed, then the bytes are unfolded into
 * logical lines, and those are searched for the METHOD and ATTENDEE prefixes. Unfolding has to
 * come before the search because a long line may be split in the middle of an address. Nothing is
 * kept between calls.
 */
#include "items/data/attachment_files.h"

#include "app/utils/file_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace {

const QString CidPrefix = QStringLiteral("cid:");

// A case-sensitive prefix test, so text after the keyword does not matter.
bool AnyLineStartsWith(const QStringList &Lines, const QString &Keyword)
{
    for (const QString &line : Lines)
        if (line.startsWith(Keyword))
            return true;
    return false;
}

// The address an ATTENDEE line names: its value after the colon that ends the parameters (a colon
// inside a quoted parameter such as CN="Doe: John" does not), without "mailto:", and the part in
// angle brackets when the value is written as "Name <address>".
QString AttendeeAddress(const QString &Line)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        if (Line[i] == u'"')
            quoted = !quoted;
        else if (Line[i] == u':' && !quoted) {
            // The first unquoted colon ends the parameters; later ones, like that of "mailto:",
            // belong to the value.
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return {};
    QString address = Line.mid(colon + 1).trimmed();
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    const qsizetype open = address.lastIndexOf(u'<');
    if (open >= 0 && address.endsWith(u'>'))
        address = address.mid(open + 1, address.size() - open - 2);
    return address.trimmed();
}

// Whole addresses, ignoring case: "ann@x.org" is not an attendee of a line naming "joann@x.org".
bool AttendeeLineNames(const QStringList &Lines, const QString &EMail)
{
    const QString wanted = EMail.trimmed();
    if (wanted.isEmpty())
        return false;
    for (const QString &line : Lines)
        if (line.startsWith(QStringLiteral("ATTENDEE")) &&
            AttendeeAddress(line).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString AttachmentColumnText(const QString &CID, const QString &FileName)
{
    if (CID.isEmpty())
        return FileName;
    if (FileName.isEmpty())
        return CID;
    return CID + u'|' + FileName;
}

void SplitAttachmentColumnText(const QString &Text, QString &CID, QString &FileName)
{
    // The prefix alone tells a content id from a plain file name, so a file name containing a bar
    // stays whole.
    if (!Text.startsWith(CidPrefix)) {
        CID.clear();
        FileName = Text;
        return;
    }
    const qsizetype bar = Text.indexOf(u'|');
    if (bar < 0) {
        CID = Text;
        FileName.clear();
        return;
    }
    // Cut at the first bar: "cid:a|b|c" gives "cid:a" and "b|c".
    CID = Text.left(bar);
    FileName = Text.mid(bar + 1);
}

QString SafeAttachmentFileName(const QString &Name)
{
    // Both separators count on every platform; with neither, the index is -1 and the whole name is
    // kept.
    const qsizetype slash = std::max(Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\'));
    const QString name = SanitizeFileName(Name.mid(slash + 1));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("_");
    return name;
}

bool IsFileInsideFolder(const QString &Path, const QString &Folder)
{
    // Canonical paths resolve links and ".." steps, and are empty for a path that does not exist,
    // which then counts as outside.
    const QString file = QFileInfo(Path).canonicalFilePath();
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty())
        return false;
    // The closing slash keeps "/data/att2/x" from matching the folder "/data/att"; a root folder
    // already ends with one.
    return file.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Copies from the current position in blocks of 64 KB. A read of 0 bytes ends it successfully; a
// read error or short write returns false, leaving what was already written in Target.
bool CopyDeviceData(QIODevice &Source, QIODevice &Target)
{
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = Source.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (Target.write(buffer.constData(), got) != got)
            return false;
    }
}

bool IsCalendarFileName(const QString &FileName)
{
    static const QStringList extensions = {QStringLiteral("ics"), QStringLiteral("ical"),
                                           QStringLiteral("ifb"), QStringLiteral("icalendar"),
                                           QStringLiteral("vcs")};
    const qsizetype dot = FileName.lastIndexOf(u'.');
    const qsizetype slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    // The dot must follow the last separator: "a.ics/readme" has its dot at 1 and slash at 5, so
    // it has no extension.
    return dot > slash && extensions.contains(FileName.mid(dot + 1).toLower());
}

QStringList UnfoldCalendarLines(const QByteArray &Data)
{
    QStringList physical = QString::fromUtf8(Data).split(u'\n');
    if (!physical.isEmpty() && (physical.back().isEmpty() || physical.back() == QStringLiteral("\r")))
        physical.removeLast();
    // A continuation joins the line before it; built forwards, so every line is copied once.
    QStringList lines;
    lines.reserve(physical.size());
    for (QString &line : physical) {
        // The carriage return goes before joining, otherwise it would stay inside the joined line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The leading blank is only the fold mark and is dropped: "ATTENDEE:mail" followed by "
        // to:x" becomes "ATTENDEE:mailto:x".
        if (!lines.isEmpty() && line.startsWith(u' '))
            lines.back() += QStringView(line).mid(1);
        else
            lines.append(std::move(line));
    }
    return lines;
}

bool CalendarIsInviteFor(const QString &FileName, const QByteArray &Data, const QString &EMail)
{
    if (!IsCalendarFileName(FileName) || EMail.trimmed().isEmpty())
        return false;
    const QStringList lines = UnfoldCalendarLines(Data);
    // The exact text "_any_" accepts a request whoever its attendees are.
    return AnyLineStartsWith(lines, QStringLiteral("METHOD:REQUEST")) &&
           (EMail == QStringLiteral("_any_") || AttendeeLineNames(lines, EMail));
}

bool CalendarIsCancelFor(const QString &FileName, const QByteArray &Data, const QString &EMail)
{
    if (!IsCalendarFileName(FileName) || EMail.isEmpty())
        return false;
    const QStringList lines = UnfoldCalendarLines(Data);
    return AnyLineStartsWith(lines, QStringLiteral("METHOD:CANCEL")) && AttendeeLineNames(lines, EMail);
}

bool CalendarIsReply(const QString &FileName, const QByteArray &Data, QString &ReplyAttendee)
{
    // A single blank marks that no address has been found yet, distinct from the empty text left
    // by a second attendee; the final trim makes both empty.
    ReplyAttendee = QStringLiteral(" ");
    if (!IsCalendarFileName(FileName))
        return false;
    const QStringList lines = UnfoldCalendarLines(Data);
    const bool reply = AnyLineStartsWith(lines, QStringLiteral("METHOD:REPLY"));
    if (reply) {
        const QString mailto = QStringLiteral("mailto:");
        for (const QString &line : lines) {
            if (!line.startsWith(QStringLiteral("ATTENDEE")))
                continue;
            if (ReplyAttendee != QStringLiteral(" ")) {
                // A second attendee: the reply does not name one sender.
                ReplyAttendee.clear();
                break;
            }
            const QString lowered = line.toLower();
            const qsizetype at = lowered.indexOf(mailto);
            // Position and text both come from the lowered line, so they agree, and the address is
            // returned in lower case.
            if (at >= 0)
                ReplyAttendee = lowered.mid(at + mailto.size());
        }
    }
    ReplyAttendee = ReplyAttendee.trimmed();
    return reply;
}
