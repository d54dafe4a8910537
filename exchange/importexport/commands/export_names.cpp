/*
 * Builds the names that exports write to and makes sure they are free. TNoteExportNames composes a
 * path without extension, and ClaimExportFileName then adds the extension and keeps names apart
 * within one run, purely in memory. The functions below the class work on the disk instead: one
 * creates a folder tree level by level, the others reserve a name by creating an empty file.
 */
#include "exchange/importexport/commands/export_names.h"

#include "app/core/datetime.h"
#include "app/utils/file_utils.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TNoteExportNames::TNoteExportNames(int Naming, const QString &Folder, const QString &Extension)
    : FNaming(Naming), FFolder(Folder), FExtension(Extension)
{
}

QString TNoteExportNames::NoteExportFileName(TNote &Note)
{
    // FCounter is only read here, so the caller has to advance it between notes. FFolder stays
    // outside SanitizeFileName so that its separators survive.
    switch (FNaming) {
    case 1:
        return FFolder + QString::number(FCounter) + u'-' + SanitizeFileName(Note.Subject());
    case 2:
        return FFolder + SanitizeFileName(Note.Subject()) + u'_' +
               qrvl::DateTimeToQDateTime(Note.Created()).toString(QStringLiteral("yyyyMMddHHmm"));
    case 3: {
        QString path = Note.Path();
        if (path.startsWith(u'\\'))
            path.remove(0, 1);
        // Separators become dashes before the cleaning, so the path stays readable in one file
        // name: "\Work\Plans\" with subject "Budget" gives "Work-Plans-Budget".
        path.replace(u'\\', u'-');
        QString prefix;
        if (FTrees)
            if (TQRVLItem *tree = FTrees->FindItem(Note.idTree()))
                prefix = tree->Subject() + u'-';
        return FFolder + SanitizeFileName(prefix + path + Note.Subject());
    }
    default:
        return FFolder + SanitizeFileName(Note.Subject());
    }
}

QString TNoteExportNames::NotePageExportFileName(TNoteTab &Page, TNoteList &Notes)
{
    // If the page's note is not in Notes, the name is just the folder, "_" and the caption.
    QString base = FFolder;
    if (auto *note = static_cast<TNote *>(Notes.FindItem(Page.idParent())))
        base = NoteExportFileName(*note);
    return base + u'_' + SanitizeFileName(Page.Name());
}

QString TNoteExportNames::ClaimExportFileName(const QString &Name)
{
    QString candidate = Name + FExtension;
    // Names are compared in lower case because some file systems ignore case: after "Plan.htm", a
    // claim for "plan" gives "plan-1.htm".
    for (int n = 1; FUsed.contains(candidate.toLower()); ++n)
        candidate = Name + u'-' + QString::number(n) + FExtension;
    FUsed.insert(candidate.toLower());
    return candidate;
}

namespace {

// Canonical paths resolve links and are empty for a missing folder, so a failed mkdir also gives
// false. The added "/" keeps "/out2" from passing as inside "/out".
bool insideFolder(const QString &Base, const QString &Folder)
{
    const QString base = QFileInfo(Base).canonicalFilePath();
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    return !base.isEmpty() && !folder.isEmpty() && folder.startsWith(base + u'/');
}

} // namespace

QString MakeExportSubfolders(const QString &Base, const QString &Path)
{
    QStringList parts = Path.split(u'\\');
    if (!parts.isEmpty() && parts.first().toLower() == QLatin1String("[gmail]"))
        parts.removeFirst();
    QString base = Base;
    if (!base.endsWith(u'/'))
        base += u'/';
    QString result;
    for (const QString &part : parts) {
        QString clean = SanitizeFileName(part);
        // A server may name a folder "." or ".."; as a path part that would leave the folder.
        if (clean == QLatin1String(".") || clean == QLatin1String(".."))
            clean = QStringLiteral("_");
        result += clean;
        const QString folder = base + result;
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
        // Checked at each level before going deeper, so no folder is made behind a link. An empty
        // part names the parent again, which is not strictly inside the base, and skips the test.
        if (!clean.isEmpty() && !insideFolder(base, folder))
            return QString();
        result += u'/';
    }
    return result;
}

bool CreateFileExclusively(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

QString ClaimNewFile(const QString &FileName)
{
    // UniqueFileName only looks; the exclusive creation decides, and a lost race picks again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = UniqueFileName(FileName);
        if (CreateFileExclusively(name))
            return name;
        // With the folder itself missing, further attempts are pointless.
        if (!QFileInfo(QFileInfo(name).path()).isDir())
            return QString();
    }
    return QString();
}
