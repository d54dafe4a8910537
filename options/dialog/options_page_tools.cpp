/*
 * Works out numbers, texts and addresses for the option pages from plain arguments, so a caller
 * reads its controls first and applies the result afterwards. The two backup functions turn a
 * struct of facts into a struct of results, whose default members stand wherever no branch sets
 * them. NearestValueIndex builds on NearestValue, and both cut highIndex to the table's end in the
 * same way.
 */
#include "options/dialog/options_page_tools.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"

#include <QLocale>
#include <QUrl>

#include <cstdlib>

int NearestValue(int value, std::span<const int> table, int highIndex)
{
    // highIndex may run past the table and is cut to the last entry. A negative one, or an empty
    // table, leaves nothing to choose from.
    const int last = std::min(highIndex, int(table.size()) - 1);
    if (last < 0)
        return value;
    int best = table[0];
    long long bestDistance = std::llabs((long long)value - table[0]);
    for (int i = 1; i <= last; ++i) {
        const long long distance = std::llabs((long long)value - table[i]);
        // Strictly nearer only: of two equally near entries the first stays.
        if (distance < bestDistance) {
            best = table[i];
            bestDistance = distance;
        }
    }
    return best;
}

int NearestValueIndex(int value, std::span<const int> table, int highIndex)
{
    const int last = std::min(highIndex, int(table.size()) - 1);
    if (last < 0)
        return -1;
    const int nearest = NearestValue(value, table, highIndex);
    for (int i = 0; i <= last; ++i)
        if (table[i] == nearest)
            return i;
    return -1;
}

TBackupControlStates BackupControlStates(const TBackupControlFacts &f)
{
    TBackupControlStates s;
    switch (f.Service) {
    case bsCloud:
        s.SignedIn = !f.CloudLogin.isEmpty() && !f.CloudPassword.isEmpty();
        break;
    case bsGoogleDrive:
        s.SignedIn = !f.GDToken.isEmpty();
        break;
    case bsOneDrive:
        s.SignedIn = !f.ODToken.isEmpty();
        break;
    case bsDropbox:
        s.SignedIn = !f.DBToken.isEmpty();
        break;
    default:
        break;
    }
    // An online backup counts only with a sign-in. A chosen folder with a blank name still enables
    // the backup when this holds.
    const bool onlineReady = f.OnlineChecked && s.SignedIn;
    if (f.ServiceEnabled && !(f.OfflineMode && f.OnlineChecked)) {
        if (f.FolderChecked && f.FolderType == 0)
            s.BackupEnabled = true;
        else if (f.FolderChecked)
            s.BackupEnabled = !f.Folder.trimmed().isEmpty() || onlineReady;
        else
            s.BackupEnabled = onlineReady;
    }
    // Only the cloud service can be signed in to from here; the button of the others would do nothing.
    s.AuthEnabled = f.OnlineChecked && !f.OfflineMode && f.Service == bsCloud;
    s.AuthTextId = s.SignedIn ? 1363 : 1362;
    return s;
}

TBackupStatusTexts BackupStatusTexts(const TBackupStatusFacts &f)
{
    TBackupStatusTexts t;
    // During a run the last time and size are not looked at, and SizeText stays empty.
    if (f.Running) {
        t.ButtonTextId = 11;
        t.LastText = LangText(1366);
        t.RestartTimer = true;
        return t;
    }
    t.ButtonTextId = 1419;
    if (!f.DatabaseOpen || f.Last == qrvl::EncodeDate(2020, 1, 1) || f.Size == 0) {
        t.LastText = LangText(4474);
        t.SizeText = FormatByteSize(0);
        return t;
    }
    t.LastText = QLocale().toString(qrvl::DateTimeToQDateTime(f.Last), QLocale::ShortFormat);
    if (f.Size >= 0 && f.UploadError.isEmpty()) {
        t.SizeText = FormatByteSize(f.Size);
        return t;
    }
    // Reached with a negative size or with an upload error, even when Size is positive. Size -2
    // with the error "x" gives text 6307 followed by " (x)", while an error starting with
    // "storage-" replaces the text altogether.
    t.SizeText = LangText(f.Size == -2 ? 6307 : 1365);
    if (!f.UploadError.isEmpty()) {
        if (f.UploadError.startsWith(QLatin1String("storage-")))
            t.SizeText = LangText(1369);
        else
            t.SizeText += QStringLiteral(" (") + f.UploadError + u')';
    }
    return t;
}

QString CloudQuotaURL(const QString &serviceRoot, const QString &login)
{
    QString base = serviceRoot.trimmed();
    // The roots "a", "a/" and "a/remote.php/webdav" all end up as "a/" here and so give the same
    // address.
    const qsizetype at = base.indexOf(QLatin1String("remote.php/"));
    if (at >= 0)
        base.truncate(at);
    else if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("remote.php/dav/files/") +
           QString::fromLatin1(QUrl::toPercentEncoding(login)) + u'/';
}

bool BackupSpaceShort(qint64 dbSize, int copies, qint64 freeBytes)
{
    // An exact fit counts as short: 100 bytes with 2 copies need more than 300 free bytes.
    return !(dbSize * (qint64(copies) + 1) < freeBytes);
}

QString SupportMailURL(const QString &address, const QString &subject, const QString &body)
{
    // The address goes in as given, unlike the two texts.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(body));
}

QString FormatText(const QString &pattern, std::initializer_list<QString> args)
{
    QString out;
    auto next = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A placeholder with no argument left stays as written, and spare arguments are dropped:
        // "%s of %d" with only "A" gives "A of %d". Inserted text is not scanned again.
        if (pattern[i] == u'%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == u's' || pattern[i + 1] == u'd') && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
