#pragma once

// Text and byte coding shared by the program's web clients: SHA-256 in hexadecimal, percent
// coding of URL parts, Base64 with 76-character lines, and quoted-printable text. Free of shared
// state; safe on any thread.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// 64 upper-case hexadecimal digits. Each UTF-16 code unit counts as one byte, code units from 128
// up as "?", the way web services that hash e-mail addresses expect it.
QString SHA256Hex(const QString &text);
// Keeps A-Z, a-z, 0-9, "-", ".", "_" and "~"; every other byte becomes "%XX" (upper case).
QString PercentEncodeURL(const QByteArray &utf8);
// Standard alphabet, CR LF after every 76 characters (also after a last full line).
QString BytesToBase64(const QByteArray &bytes);
// The whole stream from position 0; the stream is left at position 0.
QString StreamToBase64(QIODevice &stream);
// Empties the stream (a buffer or file), writes the decoded bytes and leaves it at position 0.
// Characters outside the alphabet (line breaks, blanks) are skipped.
void Base64ToStream(const QString &text, QIODevice &stream);

// Empties a buffer or a file and puts it at position 0; other devices are only rewound.
void EmptyStream(QIODevice &stream);

QString EncodeQuotedPrintable(const QString &text);
QString DecodeQuotedPrintable(const QString &text);

// The mail coders install their quoted-printable text coders here at start-up, before any worker
// thread runs. Until then the built-in coders work on the UTF-8 bytes of the text.
using TTextCoder = std::function<QString(const QString &)>;
void SetQuotedPrintableCoders(TTextCoder encoder, TTextCoder decoder);
