#pragma once

// Quoting for tag-text attributes, for code that cannot include text_tags.h because its own
// font-style names clash with the tag text's. QtCore only.

#include <QString>

// As declared in text_tags.h: a value for a tag attribute, in double quotes, that the parser reads
// back unchanged.
QString QuoteTagTextAttribute(const QString &value);
