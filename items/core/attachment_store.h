#pragma once

// The database side of attachments: their rows in AttachmentEditView, the bytes in the Data blob
// through the blob compression, files written from and to disk, and the calendar tests on the
// bytes. Works on the attachments and lists of the item kernel (attachments.h) through the list's
// connection; write operations with InTransaction run inside the caller's write transaction 1,
// otherwise in their own.
//
// Large files never pass through memory whole: StoreAttachmentFromFile and StoreAttachmentToFile
// stream between the file and the column (unless the database's cipher needs a blob whole).
//
// File names come from mail and sync: a name appended to a folder is reduced to a safe file name
// first, and a file is copied out of the program's temporary folder only when it really lies there.

#include <QByteArray>
#include <QString>

class QIODevice;
class TAttachment;
class TAttachmentList;
class TIBSQL;

// Whether the attachment's row exists.
bool AttachmentIsStored(const TAttachment &Attachment);

// Writes a modified attachment (update of a stored row, else insert) and clears Modified. An
// attachment whose bytes were never fetched keeps the stored bytes: only its other columns change.
void StoreAttachment(TAttachment &Attachment, bool InTransaction);
// Inserts a new row straight from a file: the name becomes the file's name, the size its size.
void StoreAttachmentFromFile(TAttachment &Attachment, const QString &FileName);
// Renames a stored attachment; nothing for one that is not stored.
void StoreAttachmentFileName(TAttachment &Attachment);
// Writes the bytes to FileName; a folder ("…/") receives a file under the attachment's own name.
// Raises Exception when the file cannot be written.
void StoreAttachmentToFile(TAttachment &Attachment, const QString &FileName);

// Writes the stored bytes into Target (a QBuffer's content is replaced, any other device written at
// its position); false when there are none, with a QBuffer target then emptied.
bool FetchAttachmentData(const TAttachment &Attachment, QIODevice &Target);
// The bytes: in memory, else fetched and kept in memory (the size and Modified stay as they were).
const QByteArray &AttachmentData(TAttachment &Attachment);

// Gives Target a copy of Source's bytes (in memory, else fetched from Source's row) and its size.
void StoreAttachmentDataTo(const TAttachment &Source, TAttachment &Target);

// Stores every attachment inside one write transaction 1 (the caller's with InTransaction). With
// ShowStatus the calling thread's status advances one step first and then reports (index, count - 1)
// after each attachment.
void StoreAttachments(TAttachmentList &List, bool InTransaction, bool ShowStatus = false);
// Makes the column's bytes of an attachment whose bytes are in memory (compressed where that pays)
// ahead of its store, which then only writes them; needs no database.
void PrepareAttachmentForStore(TAttachment &Attachment);

// Loading replaces the list's content with one attachment per row, not modified. Without LoadData
// the bytes stay in the database until somebody asks for them (AttachmentData, FetchAttachmentData,
// StoreAttachmentToFile), so listing the files of a large item costs no memory.
//
// The attachments of the list's parent.
void LoadAttachments(TAttachmentList &List, bool LoadData);
// Only those of at most MaxSize bytes.
void LoadAttachments(TAttachmentList &List, qint32 MaxSize, bool LoadData);
// Those of every live item of a kind (the parent's kind number as the views give it: 0 contact,
// 3 event, 4 to-do ...); for events and to-dos a non-zero idAccount keeps those of that account.
void LoadAttachmentsOfKind(TAttachmentList &List, int ItemType, qint32 idAccount);
// The attachments named by a comma list of ids, in its order; entries that are no ids are skipped.
void LoadAttachmentsByID(TAttachmentList &List, const QString &ID);
// Every attachment the user may see; without IncludeDeleted only those of live items.
void LoadAllAttachments(TAttachmentList &List, bool IncludeDeleted);
// The row reader: idAttachment, idParent, LastChanged, FileName, Size and, when the select has a
// sixth column, the bytes.
void LoadAttachmentFromSQL(TAttachment &Attachment, TIBSQL &Query);
// Deletes the row, then the list entry.
void DeleteAttachment(TAttachmentList &List, int Index, bool InTransaction);
// DeleteAttachment for the attachment with that id; nothing when the list has none.
void DeleteAttachmentItem(TAttachmentList &List, qint64 idAttachment, bool InTransaction);
// The first attachment (from the start) that is an invitation for, or a cancellation to, EMail,
// or a reply; null when none. The bytes of calendar files are fetched for the test.
TAttachment *GetInviteFor(TAttachmentList &List, const QString &EMail);
TAttachment *GetCancelFor(TAttachmentList &List, const QString &EMail);
TAttachment *GetReply(TAttachmentList &List, QString &ReplyAttendee);
// The list's part of the item stream; with ForceData the bytes still in the database are fetched
// first, so the stream carries every file (a copy, a pasted item), else those are written empty.
void StoreAttachmentsToStream(TAttachmentList &List, QIODevice &Stream, bool ForceData);
// Whether the stored attachments of the list's parent differ (by id and change time) from the list.
bool AttachmentsChanged(TAttachmentList &List);

bool AttachmentIsInviteFor(TAttachment &Attachment, const QString &EMail);
bool AttachmentIsCancelFor(TAttachment &Attachment, const QString &EMail);
bool AttachmentIsReply(TAttachment &Attachment, QString &ReplyAttendee);
