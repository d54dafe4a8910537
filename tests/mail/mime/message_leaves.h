#pragma once

// The decoded content of a message's leaves, for tests that compare it with what the sender put in.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TIdMessage;

// Each leaf part's decoded bytes in part order (containers left out): a text part's lines joined
// by CR LF (one byte per character, in the part's charset), an attachment's bytes. A message
// without parts is its own one leaf.
QList<QByteArray> LeafContents(const TIdMessage &AMsg);
// "<length> <SHA-256 in hex>".
QString LeafDigest(const QByteArray &AContent);
QStringList LeafDigests(const QList<QByteArray> &AContents);
