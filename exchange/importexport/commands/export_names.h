#pragma once

// The file names that exports write into a chosen folder: note and note-page names by the chosen
// naming with a guard against the same name twice in one run, the folder tree of a mail folder
// below the export folder, and the exclusive creation that keeps a file which appeared after its
// name was chosen from being overwritten unasked. No widgets.

#include <QSet>
#include <QString>

#include <functional>

class TNote;
class TNoteList;
class TNoteTab;
class TNoteTreeInfoList;

// The names of one note export run. Folder ends with a path delimiter (empty when only a default
// name for a save dialog is wanted); Extension ".htm", ".rtf", ".txt" or ".docx", or empty.
class TNoteExportNames
{
public:
    // Naming: 0 subject, 1 counter and subject, 2 subject and creation time, 3 tree and path.
    TNoteExportNames(int Naming, const QString &Folder, const QString &Extension);

    int Counter() const { return FCounter; }
    void SetCounter(int Value) { FCounter = Value; }
    // Tree names for naming 3; without them the tree prefix is left out.
    void SetTrees(TNoteTreeInfoList *Trees) { FTrees = Trees; }
    void SetFolder(const QString &Folder) { FFolder = Folder; }
    void SetExtension(const QString &Extension) { FExtension = Extension; }

    // Full name without extension.
    QString NoteExportFileName(TNote &Note);
    // The name of the page's note (looked up in Notes by the page's parent), "_" and the caption.
    QString NotePageExportFileName(TNoteTab &Page, TNoteList &Notes);
    // The first of Name + extension, Name-1 + extension, Name-2 … not yet claimed in this run
    // (letter case ignored); it is claimed. Files on disk are not looked at.
    QString ClaimExportFileName(const QString &Name);

private:
    int FNaming;
    QString FFolder;
    QString FExtension;
    int FCounter = 1;
    TNoteTreeInfoList *FTrees = nullptr;
    QSet<QString> FUsed;
};

// The relative folder (with "/" at the end, or empty) below Base for a mail folder path whose
// parts are separated by "\": a leading "[Gmail]" is dropped, each part is made safe for a file
// name ("." and ".." become "_") and created when missing. Should a created folder not lie inside
// Base (a link that points elsewhere), nothing below Base is used: the result is empty.
QString MakeExportSubfolders(const QString &Base, const QString &Path);

// Creates FileName only when no file of that name exists (no other writer can take it between
// the check and the creation); true when this call created it, empty.
bool CreateFileExclusively(const QString &FileName);

// A new file claimed for writing: FileName when it could be created exclusively, else the next
// free "-N" variant; empty when none could be created (a folder that refuses files).
QString ClaimNewFile(const QString &FileName);
