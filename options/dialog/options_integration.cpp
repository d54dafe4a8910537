// The desktop integration a portable copy offers on its portable page: the database files and
// "qrvl:" links opened by this copy (a shared-mime-info package, a desktop entry for both types
// and xdg-mime defaults), and launchers on the desktop and in the applications menu. Nothing
// here is fatal: a step that fails leaves the box's state for the next try.

#include "options/dialog/options_dialog.h"
#include "options/dialog/options_settings.h"

#include "platform/desktop/desktop_entry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The XML in writeMimePackage() spells this type out again as a literal. Change both together, or
// xdg-mime would set a default for a type the package does not define.
const QString DatabaseMimeType = QStringLiteral("application/x-qrvl-database");
const QString LinkMimeType = QStringLiteral("x-scheme-handler/qrvl");

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString mimePackagePath()
{
    return dataHome() + QStringLiteral("/mime/packages/quorvantelix-mail.xml");
}

// The bare file name is kept apart from the path because xdg-mime wants the name of an entry in
// the applications folder, not its path.
QString associationEntryName()
{
    return QStringLiteral("quorvantelix-mail-portable.desktop");
}

QString associationEntryPath()
{
    return dataHome() + QStringLiteral("/applications/") + associationEntryName();
}

// A separate file from the association entry, so the menu launcher can go while the file type
// stays registered, and the other way round.
QString menuEntryPath()
{
    return dataHome() + QStringLiteral("/applications/quorvantelix-mail-menu.desktop");
}

QString desktopLinkPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
           QStringLiteral("/Quorvantelix Mail.desktop");
}

// Runs a tool with an argument list, no shell; false when it did not start or failed.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Blocks the caller for up to 10 seconds to start and 30 to finish. The exit code means
    // something only after a normal exit, so the exit status is tested first.
    const bool ok = process.waitForStarted(10000) && process.waitForFinished(30000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // After a timeout the tool is still running; it is killed and given a second to end before the
    // QProcess is destroyed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    return ok;
}

// With an empty mimeTypes this is a visible launcher. With "a;b" the text gains "MimeType=a;b;"
// and NoDisplay=true, an entry that opens files but stays out of the menus. The added lines count
// on DesktopEntryText() ending its text with a line break.
QString launcherText(const QString &mimeTypes)
{
    const QString program = QCoreApplication::applicationFilePath();
    QString text = DesktopEntryText(QStringLiteral("Quorvantelix Mail"),
                                    DesktopExecArgument(program) + QStringLiteral(" %u"), QString(), {});
    if (!mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=") + mimeTypes + QStringLiteral(";\nNoDisplay=true\n");
    return text;
}

bool writeMimePackage()
{
    QDir().mkpath(QFileInfo(mimePackagePath()).path());
    QFile file(mimePackagePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"application/x-qrvl-database\">\n"
               "    <comment>Quorvantelix Mail database file</comment>\n"
               "    <glob pattern=\"*.qrvl\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n");
    // The writes are buffered, so a full disk may show up only in this flush.
    return file.flush();
}

// The tool takes the mime folder itself, not the packages folder below it. Its result is ignored.
void updateMimeDatabase()
{
    runTool(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")});
}

// Switching on rewrites an existing launcher, so after the program has moved, the next apply
// stores its new path.
void setLauncher(const QString &path, bool on)
{
    if (on) {
        QDir().mkpath(QFileInfo(path).path());
        WriteDesktopEntry(path, launcherText(QString()));
    } else {
        QFile::remove(path);
    }
}

} // namespace

// Both files must exist: an entry without the package counts as not registered, and the box loads
// unchecked.
bool PortableAssociationRegistered()
{
    return QFile::exists(associationEntryPath()) && QFile::exists(mimePackagePath());
}

// The boxes mirror the files on disk; no setting is read. The dialog must contain all three check
// boxes, as the lookups are used without a null test.
void LoadPortableIntegration(const TOptionsTableContext &ctx, const TOptionRow &)
{
    ctx.Dialog->findChild<QCheckBox *>(QStringLiteral("AssociateExtCB"))
        ->setChecked(PortableAssociationRegistered());
    ctx.Dialog->findChild<QCheckBox *>(QStringLiteral("DesktopCB"))
        ->setChecked(QFile::exists(desktopLinkPath()));
    ctx.Dialog->findChild<QCheckBox *>(QStringLiteral("StartMenuCB"))
        ->setChecked(QFile::exists(menuEntryPath()));
}

void TOptionsDialog::applyPortableIntegration()
{
    if (findChild<QCheckBox *>(QStringLiteral("AssociateExtCB"))->isChecked()) {
        // The type is made known before the entry is written and named as its default, and the
        // default is set only once the entry has been written.
        if (writeMimePackage())
            updateMimeDatabase();
        QDir().mkpath(QFileInfo(associationEntryPath()).path());
        if (WriteDesktopEntry(associationEntryPath(), launcherText(DatabaseMimeType + u';' + LinkMimeType)))
            runTool(QStringLiteral("xdg-mime"),
                    {QStringLiteral("default"), associationEntryName(), DatabaseMimeType, LinkMimeType});
    } else if (QFile::exists(associationEntryPath()) || QFile::exists(mimePackagePath())) {
        // One leftover file is enough to get here, so a half-finished registration is cleared too.
        // The database is rebuilt only when a package was really removed.
        QFile::remove(associationEntryPath());
        if (QFile::remove(mimePackagePath()))
            updateMimeDatabase();
    }
    setLauncher(desktopLinkPath(), findChild<QCheckBox *>(QStringLiteral("DesktopCB"))->isChecked());
    setLauncher(menuEntryPath(), findChild<QCheckBox *>(QStringLiteral("StartMenuCB"))->isChecked());
}
