#pragma once

#include <QString>

// The encoded-word decoding steps written out as they read, deleting joints and rescanning in
// place (quadratic on long headers). The one-pass decoder must give the same text; the tests and
// the fuzz entry point compare the two.
QString ReferenceDecodeEncodedWords(const QString &header, const QString &defaultCharSet);
