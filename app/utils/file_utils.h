#pragma once

// Program-wide file and folder routines: backup and desktop folders, file sizes and their display,
// the free-space check before large writes, deleting, safe and unique file names, temporary files
// and the rotation and packing of log files. Folder arguments and results end with "/". Masks are
// file-name wildcards matched without regard to case; a trailing "*.*" also matches names that
// have no extension. Safe to call from any thread except EnsureFreeSpace, which may ask the user.

#include <QString>
#include <QStringList>

#include <functional>

// Where backups of the database go: the configured folder (the settings Backup/FolderType and
// Backup/Folder) when the folder type is above 0, else the database file's own folder.
QString ResolveBackupFolder(const QString &databaseFileName, int backupFolderType,
                            const QString &backupFolder);

// The desktop's standard folders by number; unknown numbers give the empty text.
enum TShellFolder : int {
    sfDesktop = 0x0000,
    sfPrograms = 0x0002,
    sfDocuments = 0x0005,
    sfStartup = 0x0007,
    sfMusic = 0x000D,
    sfVideos = 0x000E,
    sfDesktopDirectory = 0x0010,
    sfFonts = 0x0014,
    sfAppData = 0x001A,
    sfLocalAppData = 0x001C,
    sfInternetCache = 0x0020,
    sfPictures = 0x0027,
    sfProfile = 0x0028,
};
// The folder's path without a trailing "/".
QString SpecialFolderPath(int folder);

// Size in bytes, or -1 when there is no such file.
qint64 QueryFileSize(const QString &fileName);
// The size in the unit that basis calls for (basis 0 or less: the size itself), so that a column
// of sizes can share one unit: "1.5 KB", "1023 B", "0.0 MB". One decimal, with the decimal
// separator of the default locale.
QString FormatByteSize(qint64 size, qint64 basis = 0);

// Asks the user to free space; true means "try again". Filled by the user-interface layer with a
// message box (error icon, OK and Cancel). Unset, nobody can be asked and the check gives up.
using FreeSpacePromptFn = std::function<bool(const QString &caption, const QString &text)>;
extern FreeSpacePromptFn FreeSpacePrompt;
// True when the volume of path (the nearest existing folder of it) has bytesNeeded free for the
// user, or when the free space cannot be found out. Otherwise asks through FreeSpacePrompt until
// there is enough space or the user cancels (false). User-interface thread only.
bool EnsureFreeSpace(const QString &path, qint64 bytesNeeded);

// Deletes the files of the folder, then the folder; true when the folder itself is gone. Failures
// of single files are not reported.
bool DeleteFolder(const QString &folder);
// Deletes the matching files of the folder for good (no trash), silently.
void DeleteMatchingFiles(const QString &folder, const QString &mask);

// At most 150 characters; every control character and each of " * / : < > ? \ | becomes "_".
QString SanitizeFileName(const QString &text);
// True for the name of a temporary database copy ("temp." and 18 characters in all); a database
// on a server ("host:path") never is one.
bool IsTemporaryFile(const QString &databaseFileName);
// A new, empty file "tmp<random number><extension>" in TempFolder, created so that no other
// writer can have picked the same name; the caller writes it and deletes it. When the folder does
// not allow creating files, the name is returned all the same and the caller's write reports it.
QString MakeTempFileName(const QString &extension);
// The name itself when free, else the first free "<base>-1<ext>", "<base>-2<ext>" …, where a
// taken "name-3.txt" restarts at "name-1.txt". Only a check: create the file with an exclusive
// open and pick again when that fails.
QString UniqueFileName(const QString &fileName);
// Replaces list with the full names of the matching files (no folders), sorted by name.
void CollectFiles(const QString &folder, const QString &mask, QStringList &list);

// Keeps the newest of the log files in LogsFolder that match mask (their names carry their
// creation time) and deletes the rest: keep of them, or when keep is 0, 2 (4 in a pre-release
// build). Creates LogsFolder when it is missing.
void PruneOldLogs(const QString &mask, int keep = 0);
// Packs the file as the one deflated entry of "<name without extension>.zip" beside it
// (overwriting) and deletes the file. On any failure the file stays, no partial archive is left
// and the result is false.
bool ZipAndDeleteFile(const QString &fileName);
