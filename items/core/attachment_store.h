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

void StoreAttachments(TAttachmentList &List, bool InTransaction);
// Deletes the row, then the list entry.
void DeleteAttachment(TAttachmentList &List, int Index, bool InTransaction);
// Whether the stored attachments of the list's parent differ (by id and change time) from the list.
bool AttachmentsChanged(TAttachmentList &List);

bool AttachmentIsInviteFor(TAttachment &Attachment, const QString &EMail);
bool AttachmentIsCancelFor(TAttachment &Attachment, const QString &EMail);
bool AttachmentIsReply(TAttachment &Attachment, QString &ReplyAttendee);
