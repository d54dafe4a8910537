#pragma once

// The WebDAV file-store client of the cloud sync. So far it holds the cloud-file cipher; the resource tree is
// TWDObject (wd_object.h), the transfer queue TWDQueue (wd_queue.h), and requests go through IWebDAVClient
// (webdav_client.h).
//
// Cloud-file format, kept exactly so that files other installations wrote still read: 16 bytes MD5
// of the password's UTF-8 bytes in clear, then AES-256-CBC of the plain bytes with key = SHA-256 of
// the same bytes, a zero IV and PKCS#7 padding (a whole block of 16s for an aligned length). No salt,
// no MAC, no version byte. Reading is lenient about the padding: the last byte P (1..16) drops P
// bytes, 0 keeps the whole last block, anything above 16 drops it.
//
// Threading: EncryptStream and DecryptStream run on the transfer workers, several at once; the
// password is read and replaced under a lock, and OnWrongPassword is asked by one worker at a time.

#include "app/core/exception.h"

#include <QString>

#include <functional>
#include <mutex>

class QIODevice;

// A failure of the WebDAV client; the message never carries a password, key or check value.
class EWebDAVError : public Exception
{
public:
    using Exception::Exception;
};

class TWebDAV
{
public:
    // Asked on a worker thread when a file's check value does not match the password: put another
    // password into EncryptionPassword and leave cancel false to check again, or set cancel.
    using TWrongPasswordEvent = std::function<void(TWebDAV &sender, bool &cancel)>;

    TWebDAV();
    ~TWebDAV();
    TWebDAV(const TWebDAV &) = delete;
    TWebDAV &operator=(const TWebDAV &) = delete;

    // Empty: files are stored in plain.
    QString EncryptionPassword() const;
    void SetEncryptionPassword(const QString &password);
    TWrongPasswordEvent OnWrongPassword;

    // Empties destination, writes the check value, then the enciphered bytes of source from its
    // current position to its end. Streams in pieces: neither device is held in memory.
    void EncryptStream(QIODevice &source, QIODevice &destination);
    // Reads a whole stored file from source (a random-access device such as the temporary file a
    // download went to) and writes the plain bytes at destination's current position. False when
    // the password question was cancelled, or the handler gave neither a new password nor Cancel;
    // then nothing is written. Raises EWebDAVError "Wrong password" without a handler, and "Wrong
    // stream size - must be multiple of 16" for a file whose enciphered part is not whole blocks
    // (checked before anything is written).
    bool DecryptStream(QIODevice &source, QIODevice &destination);

private:
    mutable std::mutex m_passwordLock;
    QString m_encryptionPassword;
    // One password question at a time; the others wait and then try the new password.
    std::mutex m_questionLock;
};
