#include "app/utils/file_utils.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"

#include <minizip/zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

FreeSpacePromptFn FreeSpacePrompt;

namespace {

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// An entry of that name is in the way, also a folder or a symbolic link that points nowhere.
bool nameTaken(const QString &name)
{
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// The older masks were written for a file system where "*.*" also matches names without a dot.
QStringList nameFilters(const QString &mask)
{
    if (mask.endsWith(QStringLiteral("*.*")))
        return {mask.chopped(2)};
    return {mask};
}

QStringList matchingFileNames(const QString &folder, const QString &mask)
{
    return QDir(folder).entryList(nameFilters(mask), QDir::Files | QDir::Hidden, QDir::Name);
}

// A name "host:path" or "host/port:path" opens a database through a server. Local paths here
// are absolute ("/…") or relative without a colon.
bool isServerDatabaseName(const QString &name)
{
    return !name.startsWith(u'/') && name.indexOf(u':') > 0;
}

qint64 freeBytes(const QString &path)
{
    QFileInfo info(path);
    QString existing = info.absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return -1;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

// The name with its extension (from the last "." of the file name part) replaced.
QString changeExtension(const QString &fileName, const QString &extension)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot > slash ? fileName.left(dot) : fileName) + extension;
}

bool writeZipEntry(void *zip, QFile &in, const QString &entryName)
{
    const QDateTime modified = QFileInfo(in).lastModified();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(modified.time().second());
    info.tmz_date.tm_min = uInt(modified.time().minute());
    info.tmz_date.tm_hour = uInt(modified.time().hour());
    info.tmz_date.tm_mday = uInt(modified.date().day());
    info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
    info.tmz_date.tm_year = uInt(modified.date().year());
    const QByteArray name = entryName.toUtf8();
    bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
    // Bit 11 of the entry flags marks a UTF-8 name for other zip readers.
    const uLong flags = ascii ? 0 : 0x800;
    const int zip64 = in.size() >= 0xFFFFFFFFLL ? 1 : 0;
    if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, flags, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (ok) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        ok = zipWriteInFileInZip(zip, buffer.constData(), unsigned(got)) == ZIP_OK;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

} // namespace

QString ResolveBackupFolder(const QString &databaseFileName, int backupFolderType,
                            const QString &backupFolder)
{
    if (backupFolderType > 0)
        return withSlash(backupFolder);
    return withSlash(QFileInfo(databaseFileName).path());
}

QString SpecialFolderPath(int folder)
{
    static const struct
    {
        int folder;
        QStandardPaths::StandardLocation location;
        const char *subFolder;
    } folders[] = {
        {sfDesktop, QStandardPaths::DesktopLocation, nullptr},
        {sfDesktopDirectory, QStandardPaths::DesktopLocation, nullptr},
        {sfPrograms, QStandardPaths::ApplicationsLocation, nullptr},
        {sfDocuments, QStandardPaths::DocumentsLocation, nullptr},
        {sfStartup, QStandardPaths::GenericConfigLocation, "/autostart"},
        {sfMusic, QStandardPaths::MusicLocation, nullptr},
        {sfVideos, QStandardPaths::MoviesLocation, nullptr},
        {sfFonts, QStandardPaths::FontsLocation, nullptr},
        {sfAppData, QStandardPaths::GenericDataLocation, nullptr},
        {sfLocalAppData, QStandardPaths::GenericDataLocation, nullptr},
        {sfInternetCache, QStandardPaths::GenericCacheLocation, nullptr},
        {sfPictures, QStandardPaths::PicturesLocation, nullptr},
        {sfProfile, QStandardPaths::HomeLocation, nullptr},
    };
    for (const auto &entry : folders)
        if (entry.folder == folder) {
            const QString path = QStandardPaths::writableLocation(entry.location);
            if (path.isEmpty())
                return {};
            return entry.subFolder ? path + QLatin1String(entry.subFolder) : path;
        }
    return {};
}

qint64 QueryFileSize(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() ? info.size() : -1;
}

QString FormatByteSize(qint64 size, qint64 basis)
{
    if (basis <= 0)
        basis = size;
    static const struct
    {
        qint64 from;
        const char *unit;
    } units[] = {{qint64(1) << 30, " GB"}, {qint64(1) << 20, " MB"}, {1024, " KB"}};
    for (const auto &unit : units)
        if (basis >= unit.from) {
            QString number = QString::number(double(size) / double(unit.from), 'f', 1);
            number.replace(u'.', QLocale().decimalPoint());
            return number + QLatin1String(unit.unit);
        }
    return QString::number(size) + QStringLiteral(" B");
}

bool EnsureFreeSpace(const QString &path, qint64 bytesNeeded)
{
    for (;;) {
        const qint64 available = freeBytes(path);
        if (available < 0 || available >= bytesNeeded)
            return true;
        if (!FreeSpacePrompt)
            return false;
        QString text = LangText(2618);
        text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
        if (!FreeSpacePrompt(LangText(81), text))
            return false;
    }
}

bool DeleteFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    return QDir().rmdir(folder);
}

void DeleteMatchingFiles(const QString &folder, const QString &mask)
{
    QDir dir(folder);
    for (const QString &name : matchingFileNames(folder, mask))
        dir.remove(name);
}

QString SanitizeFileName(const QString &text)
{
    static const QString notAllowed = QStringLiteral("\"*/:<>?\\|");
    QString name = text.left(150);
    for (QChar &c : name)
        if (c.unicode() < 32 || notAllowed.contains(c))
            c = u'_';
    return name;
}

bool IsTemporaryFile(const QString &databaseFileName)
{
    if (isServerDatabaseName(databaseFileName))
        return false;
    const QString name = QFileInfo(databaseFileName).fileName().toLower();
    return name.startsWith(QStringLiteral("temp.")) && name.size() == 18;
}

QString MakeTempFileName(const QString &extension)
{
    // The extension often comes from a downloaded or received name: it must not lead elsewhere.
    const QString safeExtension = SanitizeFileName(extension);
    for (;;) {
        const QString name = TempFolder + QStringLiteral("tmp") +
                             QString::number(QRandomGenerator::global()->bounded(1073741823)) + safeExtension;
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!nameTaken(name))
            return name;
    }
}

QString UniqueFileName(const QString &fileName)
{
    if (!nameTaken(fileName))
        return fileName;
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype extensionAt = dot > slash ? dot : fileName.size();
    const QString extension = fileName.mid(extensionAt);
    QString base = fileName.left(extensionAt);
    for (qsizetype dash = fileName.indexOf(u'-'); dash >= 0 && dash < extensionAt;
         dash = fileName.indexOf(u'-', dash + 1)) {
        bool isNumber = false;
        const int number = fileName.mid(dash + 1, extensionAt - dash - 1).toInt(&isNumber);
        if (isNumber && number != 0) {
            base = fileName.left(dash);
            break;
        }
    }
    for (int counter = 1;; ++counter) {
        const QString name = base + u'-' + QString::number(counter) + extension;
        if (!nameTaken(name))
            return name;
    }
}

void CollectFiles(const QString &folder, const QString &mask, QStringList &list)
{
    list.clear();
    const QString prefix = withSlash(folder);
    for (const QString &name : matchingFileNames(folder, mask))
        list << prefix + name;
}

void PruneOldLogs(const QString &mask, int keep)
{
    if (keep <= 0)
        keep = BetaBuild() ? 4 : 2;
    QDir().mkpath(LogsFolder);
    QStringList files;
    CollectFiles(LogsFolder, mask, files);
    files.sort(Qt::CaseInsensitive);
    for (qsizetype i = 0; i + keep < files.size(); ++i)
        QFile::remove(files[i]);
}

bool ZipAndDeleteFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QString zipName = changeExtension(fileName, QStringLiteral(".zip"));
    if (zipName == fileName)
        return false;
    zipFile zip = zipOpen64(QFile::encodeName(zipName).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const bool written = writeZipEntry(zip, in, QFileInfo(fileName).fileName());
    const bool closed = zipClose(zip, nullptr) == ZIP_OK;
    in.close();
    if (!written || !closed) {
        QFile::remove(zipName);
        return false;
    }
    return QFile::remove(fileName);
}
