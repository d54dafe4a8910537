/*
 * Answers the attachment frames' questions from plain values and the file system, with no widgets
 * involved. The path functions build on each other: a copy's name comes from the checked private
 * folder, and the test for temporary files compares resolved paths. The store-or-link choice and
 * the command states are pure functions of their arguments. The drag detector is the one part that
 * keeps state between calls: Press arms it, Move and Tick report the start, and a start or Cancel
 * disarms it.
 */
#include "ui/common/attachments_logic.h"

#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The folder's canonical form with a slash, or the cleaned path when it does not exist yet.
QString canonicalFolder(const QString &folder)
{
    // canonicalFilePath() is empty for a path that does not exist, hence the fallback.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return withSlash(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
}

} // namespace

QString AttachmentTempFolder()
{
    const QString folder = withSlash(TempFolder) + QStringLiteral("att-%1/").arg(::getuid());
    // cleanPath drops the trailing slash. With it, lstat would follow a link of that name and
    // report the folder behind it instead of the link.
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    QDir().mkpath(TempFolder);
    // Created by its own call so that the mode applies from the first moment. An existing entry is
    // accepted here and has to pass the tests below, as a new one does.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Cannot create the folder ") + folder);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw Exception(QStringLiteral("The folder is not a private folder of this user: ") + folder);
    // Narrows a folder left with wider rights: 0755 becomes 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        throw Exception(QStringLiteral("Cannot protect the folder ") + folder);
    return folder;
}

bool IsInTempFolder(const QString &FileName)
{
    // An empty TempFolder would turn into "/" further down, and then every absolute path would
    // count as temporary.
    if (TempFolder.isEmpty() || FileName.isEmpty())
        return false;
    const QFileInfo info(FileName);
    if (!info.isAbsolute())
        return false;
    // Resolving links means that a link inside the folder pointing elsewhere counts as outside.
    // For a missing file cleanPath still removes "..", so "/tmp/a/../b" is judged as "/tmp/b".
    const QString canonical = info.canonicalFilePath();
    const QString file = canonical.isEmpty() ? QDir::cleanPath(FileName) : canonical;
    // The folder ends in a slash, so "/tmp/app/" does not match "/tmp/application/x".
    return file.startsWith(canonicalFolder(TempFolder));
}

bool AllFilesInTempFolder(const QStringList &Files)
{
    if (Files.isEmpty())
        return false;
    for (const QString &file : Files)
        if (!IsInTempFolder(file))
            return false;
    return true;
}

QString AttachmentCopyFileName(const QString &Name)
{
    // Only the last part of the name is used: "/home/u/a.txt" gives a name based on "a.txt" in the
    // private folder.
    return UniqueFileName(AttachmentTempFolder() + SanitizeFileName(QFileInfo(Name).fileName()));
}

QStringList SplitFileCommaText(const QString &Text)
{
    QStringList names;
    QString current;
    bool quoted = false;
    // Set once a quote is seen in the field, so a quoted empty name is kept while an empty field
    // is skipped: a,"b,c","" gives three names, a,,b gives two.
    bool any = false;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'"') {
            // Inside quotes a doubled quote adds one quote and skips its partner, so "a""b" yields
            // a"b. A quote that is not closed takes the rest of the text, commas included, into
            // one name.
            if (quoted && i + 1 < Text.size() && Text[i + 1] == u'"') {
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            any = true;
        } else if (c == u',' && !quoted) {
            if (any || !current.isEmpty())
                names << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        names << current;
    return names;
}

TAddMode StoreOrLinkDecision(int ForceLink, qint64 idParent, bool ForTemplate, bool ParentIsMessage,
                             bool AllInTempFolder)
{
    // All three conditions together select copies; the question remains only when none of them
    // holds.
    if (ForceLink == -1)
        return ForTemplate || ParentIsMessage || AllInTempFolder ? TAddMode::StoreCopies : TAddMode::Ask;
    if (ForceLink >= 0 && idParent != -1)
        return ForceLink > 0 ? TAddMode::StoreLinks : TAddMode::StoreCopies;
    return TAddMode::StoreCopies;
}

TAttachmentCommandStates AttachmentCommandStates(const TAttachmentCommandInput &In)
{
    TAttachmentCommandStates s;
    // Open and DecrOpen trade places on this flag. With parent 5 and two selected names ending in
    // ".pgp", Open is hidden and DecrOpen shown; with parent 0 the same selection keeps Open.
    const bool pgp = In.idParent != 0 && In.SelectedCount > 0 && In.AllSelectedArePGP;
    s.Open = {!pgp, In.SelectedCount > 0};
    s.DecrOpen = {pgp, true};
    s.DecrSaveAs = {pgp, true};
    s.SaveAs = {true, In.idParent != 0 && In.SelectionCanBeSaved};
    // The pairs are Visible, then Enabled. A parent id of 0 or below skips the module test, which
    // has a meaning only for positive ids.
    s.AddAttachm = {!In.DisableAdd,
                    !In.ReadOnly && !In.DisableAdd && (In.idParent <= 0 || In.ParentModuleShowsFrame)};
    s.Delete = {true, In.ViewHasFocus && In.SelectedCount > 0 && !In.ReadOnly};
    s.AttManager = {!In.ForTemplate, true};
    return s;
}

bool FileRunsCode(const QString &FileName)
{
    static const QStringList codeExtensions = {
        "exe", "com",    "bat",     "cmd", "msi", "scr",       "pif",     "cpl", "vbs", "vbe",
        "js",  "jse",    "wsf",     "wsh", "ps1", "psm1",      "hta",     "lnk", "reg", "jar",
        "sh",  "bash",   "zsh",     "csh", "ksh", "fish",      "py",      "pyw", "pl",  "rb",
        "php", "lua",    "tcl",     "run", "bin", "appimage",  "desktop", "deb", "rpm", "elf",
        "so",  "x86_64", "command", "app", "apk", "flatpakref"};
    const QFileInfo info(FileName);
    // Judged by name alone, so it also works for a file that does not exist yet. suffix() is the
    // part after the last dot: "report.pdf.EXE" is caught as "exe".
    if (codeExtensions.contains(info.suffix().toLower()))
        return true;
    // isFile() matters because folders normally carry the execute bit as well.
    if (info.isFile() && info.isExecutable())
        return true;
    static const char *const runningTypes[] = {"application/x-executable",
                                               "application/x-sharedlib",
                                               "application/x-pie-executable",
                                               "application/x-shellscript",
                                               "application/x-desktop",
                                               "application/x-ms-dos-executable",
                                               "application/x-msdownload",
                                               "application/x-msi",
                                               "application/x-ms-shortcut",
                                               "application/x-java-archive",
                                               "application/java-archive",
                                               "application/x-perl",
                                               "text/x-python",
                                               "text/x-python3",
                                               "application/x-ruby",
                                               "application/x-php",
                                               "application/vnd.appimage",
                                               "application/x-deb",
                                               "application/vnd.debian.binary-package",
                                               "application/x-rpm",
                                               "application/javascript",
                                               "text/javascript",
                                               "application/x-csh",
                                               "text/x-tcl",
                                               "text/x-lua",
                                               "application/x-mswinurl"};
    const QMimeDatabase mimes;
    // An existing file is examined by name and content, which finds a program under a harmless
    // extension; otherwise just the extension is left to go by.
    const QMimeType type = info.exists() ? mimes.mimeTypeForFile(info)
                                         : mimes.mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
    // inherits() also accepts types derived from a listed one, not just exact matches.
    for (const char *running : runningTypes)
        if (type.inherits(QString::fromLatin1(running)))
            return true;
    return false;
}

void TDragStartDetector::Press(QPoint Point, qint64 Now, QSize DragDistance)
{
    m_active = true;
    m_start = Point;
    m_distance = DragDistance;
    m_startTime = Now;
}

TDragStartDetector::TResult TDragStartDetector::Move(QPoint Point, qint64 Now)
{
    if (!m_active)
        return NoDrag;
    // The limit itself is still inside: pressed at x 100 with a distance of 10, x 110 does not
    // count and 111 does.
    const bool outside = qAbs(Point.x() - m_start.x()) > m_distance.width() ||
                         qAbs(Point.y() - m_start.y()) > m_distance.height();
    if (outside && Now - m_startTime >= MoveAfterMs) {
        m_active = false;
        return StartDrag;
    }
    // Leaving the rectangle at 150 ms is too early and answers Waiting. The start point stays, so
    // a further move outside from 200 ms on starts the drag, and a pointer at rest starts it at
    // 500 ms.
    return Tick(Now);
}

TDragStartDetector::TResult TDragStartDetector::Tick(qint64 Now)
{
    if (!m_active)
        return NoDrag;
    if (Now - m_startTime >= HoldMs) {
        // Disarming with the answer makes StartDrag come once per press, whether Move or the timer
        // gets there first.
        m_active = false;
        return StartDrag;
    }
    return Waiting;
}

// May be called at any time, also when no press is pending; the next Press sets all fields anew.
TDragStartDetector::TResult TDragStartDetector::Cancel()
{
    m_active = false;
    return NoDrag;
}
