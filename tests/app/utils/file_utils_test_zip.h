#pragma once

// Reads back the archives that the file routines and the log files write.

#include <minizip/unzip.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qrvltest {

struct ZipEntry
{
    int entryCount = -1; // -1: not a readable archive
    QString name;
    int method = -1;
    QByteArray data;
};

// The first entry of the archive and the number of entries.
inline ZipEntry readFirstZipEntry(const QString &zipName)
{
    ZipEntry entry;
    unzFile zip = unzOpen64(QFile::encodeName(zipName).constData());
    if (!zip)
        return entry;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) == UNZ_OK && unzGoToFirstFile(zip) == UNZ_OK) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) == UNZ_OK &&
            unzOpenCurrentFile(zip) == UNZ_OK) {
            entry.entryCount = int(global.number_entry);
            entry.name = QString::fromUtf8(name);
            entry.method = int(info.compression_method);
            char buffer[4096];
            int got = 0;
            while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                entry.data.append(buffer, got);
            if (got < 0 || unzCloseCurrentFile(zip) != UNZ_OK)
                entry.entryCount = -1;
        }
    }
    unzClose(zip);
    return entry;
}

} // namespace qrvltest
