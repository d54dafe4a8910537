#pragma once

// vdirsyncer as the benchmarks' outside CalDAV and CardDAV client: one pair of a remote collection
// and a filesystem folder, configured in a folder of its own.

#include <QString>

class TVdirsyncerPair
{
public:
    // Kind: "caldav" or "carddav"; Ext: the files' extension (".ics", ".vcf"). Upload: the folder
    // is the pair's first side, so what it holds goes up and wins a conflict; else the collection.
    TVdirsyncerPair(const QString &Folder, const QString &Kind, const QString &URL, const QString &User,
                    const QString &Password, const QString &Ext, bool Upload);
    // The folder of the filesystem side.
    QString Local() const;
    // One vdirsyncer command ("discover", "sync"), answering its questions yes; throws
    // std::runtime_error when it fails.
    void Run(const QString &Command) const;

private:
    QString m_folder;
};
