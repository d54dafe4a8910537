#pragma once

// The Sent copies on their way to the IMAP server: the text of each sent message as the SMTP server
// got it (with its Bcc line), kept from the send run until an IMAP worker has appended it, so the
// server's copy is the message that went out and not one built again from the local copy. The
// upload waits in the account's queue, or for the next synchronisation of the folder when the
// server could not be reached; after a restart, or beyond the memory cap, the copy is built from
// the local message (complete, with its files, but not byte for byte).
//
// Threads: the send run keeps, the account's workers ask and mark; every call takes the lock.

#include <QByteArray>

#include <optional>

namespace SentCopies {

// At most this many bytes wait at once; the oldest texts beyond go first.
inline constexpr qint64 MemoryCap = 256 * 1024 * 1024;

// Keeps Text as the server copy of message IdMessage, in place of an earlier one.
void Keep(qint64 IdMessage, const QByteArray &Text);
// The kept text; none when there is none (never kept, uploaded, or dropped for the cap).
std::optional<QByteArray> Text(qint64 IdMessage);
// The text reached the server: it is dropped, and the message counts as uploaded from now on.
void MarkUploaded(qint64 IdMessage);
// Whether a kept text of the message was uploaded in this session.
bool WasUploaded(qint64 IdMessage);
// Drops the text without counting it as uploaded (the server has a copy of its own).
void Forget(qint64 IdMessage);
// Everything, for tests.
void Clear();

} // namespace SentCopies
