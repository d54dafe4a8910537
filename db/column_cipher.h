#pragma once

// The column cipher's stored format: which block cipher and key hash each of the eight choices a
// database records stands for, and the 64-bit digest of the data password that the database keeps
// in place of the password. Both are part of every existing file: never change them.

#include <QByteArray>
#include <QString>

#include <memory>

class TCipher;

// The ordinal is what a database stores (DBParams.CryptoAlg).
enum TABSCryptoAlgorithm : int {
    craRijndael_128,
    craRijndael_256,
    craDES_Single,
    craDES_Triple,
    craBlowfish,
    craTwofish_128,
    craTwofish_256,
    craSquare
};

// Whether a new password may be given this cipher. DES and triple DES (56-bit keys, 64-bit blocks)
// are no longer offered; files that use them stay readable and can be enciphered anew.
bool CipherOfferedForNewPassword(int CryptoAlg);

// A keyed cipher for the ordinal CryptoAlg (0..7) and the data password bytes, ready for the
// per-value calling order (InitKey with the password and the cipher's own vector before each
// value); none for any other ordinal.
std::shared_ptr<TCipher> CreateDBCipher(int CryptoAlg, const QByteArray &Password);

// 0 for the empty text; otherwise the first 8 bytes of the MD5 of the text's UTF-16 code units
// (little-endian), read as a little-endian signed integer.
qint64 PasswordHash(const QString &Password);
