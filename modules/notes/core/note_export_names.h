#pragma once

// Files for notes dragged out of the notes window, one file per note: a private folder to write
// them in and a safe, unique name for each. The names are handed to other programs and may land on
// any file system, so a name is never empty, never hidden (no leading dot), never "." or "..", has
// no path separator, control character or direction override, fits the common 255-byte limit of a
// name, and differs from its neighbours even where upper and lower case count as one. QtCore only,
// any thread.

#include <QString>
#include <QStringList>

namespace Notes {

// One full path per title, in order: Folder, a name made of the title, Extension. A title that
// leaves nothing usable takes FallbackName (the caption of a new note). A name already taken in
// Folder or by an earlier title gets " (2)", " (3)" ... before the extension. Extension with or
// without its dot ("docx", ".docx"); Folder empty for names alone.
QStringList NoteExportFileNames(const QStringList &Titles, const QString &Extension, const QString &Folder,
                                const QString &FallbackName);

// A new, empty folder of this user only (mode 0700) inside ParentFolder, which must exist and be
// private itself (the attachments' temporary folder); ends with "/". One per drag, so that its
// files meet no others; delete it with DeleteFolder (file_utils.h) when the drag is over. Raises
// Exception when it cannot be made.
QString MakeNoteExportFolder(const QString &ParentFolder);

} // namespace Notes
