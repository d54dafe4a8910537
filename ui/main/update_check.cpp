/*
 * Decides whether to offer an update. FetchUpdateOffer checks that the server's name resolves,
 * reads the update page, takes single values out of it with ExtractTagValue and compares the
 * latest version with the given program's. For a newer version it fetches the history, which
 * TrimHistory cuts with the same comparison. An offer is made when both steps find something
 * newer; otherwise the default TUpdateOffer goes back, while a failed lookup or an unusable
 * history address throws.
 */
#include "ui/main/update_check.h"

#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/utils/internet_http.h"
#include "app/utils/net_queries.h"

#include <QBuffer>
#include <QUrl>

QString UpdateServer = QStringLiteral("https://update.quorvantelix.com");
const char *const DownloadPage = "https://www.quorvantelix.com/download.htm";

namespace {

// The update page and the history are small texts; anything larger is not ours.
constexpr qint64 MaxPageSize = 4 * 1024 * 1024;

} // namespace

TProgramVersion RunningProgramVersion()
{
    return {ProgramVersionText, quint16(BuildNumber), BetaBuild()};
}

// Version parts are read by repeated calls that share Pos. In "12.5.0" Pos goes 1, 4, 6, 8 and the
// calls give 12, 5, 0. In "12.6 Beta2" the third call starts at the B, finds no digit and gives 0,
// so a missing release number counts as 0.
int ReadVersionNumber(const QString &Text, int &Pos)
{
    int end = Pos - 1;
    while (end < Text.size() && Text[end] >= u'0' && Text[end] <= u'9')
        ++end;
    const int length = end - (Pos - 1);
    if (length == 0)
        return 0;
    bool ok = false;
    const int value = Text.mid(Pos - 1, length).toInt(&ok);
    // Counted from 0, end is the separator's index, so the character after it is at end + 2
    // counted from 1.
    Pos = end + 2;
    return ok ? value : 0;
}

quint16 ReadVersionBuild(const QString &Text)
{
    const int at = int(Text.indexOf(QLatin1String("Build ")));
    if (at < 0)
        return 0;
    quint64 value = 0;
    // The mask keeps the accumulator from overflowing and leaves the low 16 bits exact: 65541
    // comes out as 5.
    for (int i = at + 6; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; ++i)
        value = (value * 10 + quint64(Text[i].unicode() - u'0')) & 0xFFFFFFFFull;
    return quint16(value);
}

QString ReadPreReleaseTag(const QString &Text)
{
    if (const int at = int(Text.indexOf(QLatin1String("Beta"))); at >= 0)
        return Text.mid(at, 5);
    if (const int at = int(Text.indexOf(QLatin1String("RC"))); at >= 0)
        return Text.mid(at, 3);
    return {};
}

int CompareVersions(const QString &Version, const TProgramVersion &Program)
{
    int pos = 1, programPos = 1;
    int result = 0;
    // Both numbers are 0 or more, so the difference cannot overflow an int; the first part that
    // differs ends the loop.
    for (int part = 0; part < 3 && result == 0; ++part)
        result = ReadVersionNumber(Version, pos) - ReadVersionNumber(Program.Text, programPos);
    if (result == 0) {
        // A version that names no build, or build 0, passes this step as equal.
        if (const quint16 build = ReadVersionBuild(Version); build != 0)
            result = int(build) - int(Program.Build);
    }
    // The tags compare as text by character code, so "RC1" ranks above "Beta2" and "Beta2" above
    // "Beta1".
    if (result == 0 && Program.PreRelease && !ReadPreReleaseTag(Version).isEmpty())
        result = ReadPreReleaseTag(Version).compare(ReadPreReleaseTag(Program.Text), Qt::CaseSensitive);
    return result;
}

int CompareWithProgramVersion(const QString &Version)
{
    return CompareVersions(Version, RunningProgramVersion());
}

QString ExtractTagValue(const QString &Page, const QString &Name)
{
    // The closing > is part of the search text, so looking for Program_Version does not stop at
    // Program_Version2.
    const QString open = u'<' + Name + u'>';
    const QString close = QStringLiteral("</") + Name + u'>';
    const qsizetype start = Page.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = Page.indexOf(close, from);
    if (end < 0)
        return {};
    return Page.mid(from, end - from);
}

QString LocalizedHistoryAddress(const QString &Address, const QString &Code, const QString &Languages)
{
    if (Code.isEmpty() || !Languages.contains(Code))
        return Address;
    const qsizetype dot = Address.lastIndexOf(u'.');
    const qsizetype slash = Address.lastIndexOf(u'/');
    // A dot before the last slash belongs to a folder or host, not to an extension. With the code
    // de, a/history.htm becomes a/history_de.htm and a.b/history becomes a.b/history_de.
    if (dot < 0 || dot < slash)
        return Address + u'_' + Code;
    return Address.left(dot) + u'_' + Code + Address.mid(dot);
}

QString TrimHistory(const QString &History, const std::function<bool(const QString &Version)> &Newer)
{
    QStringList lines = History.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    bool newer = false;
    // The history must list the newest version first: the first marker that is not newer is cut
    // off together with everything below it.
    for (int i = 1; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (!trimmed.startsWith(QLatin1String("<!--")))
            continue;
        // "<!--version-->": characters 5 to length − 3.
        const QString version = trimmed.mid(4, trimmed.size() - 7);
        if (!Newer(version)) {
            lines.erase(lines.begin() + i, lines.end());
            break;
        }
        newer = true;
    }
    return newer ? lines.join(u'\n').trimmed() : QString();
}

TUpdateOffer FetchUpdateOffer(const TUpdateCheck &Check, const TProxySettings &Proxy,
                              const TProgramVersion &Program)
{
    const QUrl server(UpdateServer);
    if (ResolveHostAddress(server.host(), Check.TimeoutMs,
                           Check.Resolver ? THostResolver(Check.Resolver) : THostResolver(SystemHostResolver))
            .isEmpty())
        throw Exception(QStringLiteral("No internet connection"));
    THTTPClient client;
    ConfigureHTTPClient(client, Proxy);
    client.UserAgent = Check.UserAgent;
    client.ConnectTimeout = Check.TimeoutMs;
    client.ReadTimeout = Check.TimeoutMs;
    client.MaxResponseSize = MaxPageSize;
    client.CAFile = Check.CAFile;
    const QString page = client
                             .GetText(UpdateServer + (Check.Beta ? QStringLiteral("/beta/qrvl_beta.htm")
                                                                 : QStringLiteral("/qrvl.htm")))
                             .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // Program_Version2 wins when it holds text. With neither value, latest is empty, reads as
    // 0.0.0 and is therefore not newer than the program.
    QString latest = ExtractTagValue(page, QStringLiteral("Program_Version2"));
    if (latest.isEmpty())
        latest = ExtractTagValue(page, QStringLiteral("Program_Version"));
    TUpdateOffer offer;
    if (CompareVersions(latest, Program) <= 0)
        return offer;
    const QString historyAddress =
        LocalizedHistoryAddress(ExtractTagValue(page, QStringLiteral("Update_File_History")),
                                Check.SiteLanguageCode, ExtractTagValue(page, QStringLiteral("Languages")));
    // The history goes only to our own text view: an address of another scheme is not followed.
    const QUrl historyUrl(historyAddress);
    // A relative or empty address has no scheme and ends here too.
    if (historyUrl.scheme() != QLatin1String("https") && historyUrl.scheme() != QLatin1String("http"))
        throw Exception(QStringLiteral("The update page names no history"));
    QBuffer history;
    history.open(QIODevice::WriteOnly);
    client.Get(historyAddress, history);
    offer.History = TrimHistory(QString::fromUtf8(history.data()), [&Program](const QString &Version) {
        return CompareVersions(Version, Program) > 0;
    });
    if (offer.History.isEmpty())
        return offer;
    offer.Offered = true;
    offer.Installer = ExtractTagValue(page, Check.Portable ? QStringLiteral("Update_File_Portable")
                                                           : QStringLiteral("Update_File"));
    return offer;
}
