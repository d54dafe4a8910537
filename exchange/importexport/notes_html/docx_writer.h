#pragma once

// Our DOCX writer over a rich-text document: a zip of the main document, its styles, the list
// numbering and the pictures as media parts. Runs carry their own font, size, colour and
// emphasis; paragraphs of a "heading N" style template take the matching heading style.

#include <QByteArray>
#include <QString>

#include <functional>

class TRVDocument;
struct TRVItem;

struct TDOCXWriteOptions
{
    // The target of a link item (LinkID counts link items from 0 in document order); an empty
    // answer writes the text without a link. Without the hook the item's tag is the target.
    std::function<QString(int LinkID, const TRVItem &Item)> LinkTarget;
};

// The bytes of the .docx file; raises std::runtime_error when the package cannot be built.
QByteArray SaveDOCXToStream(const TRVDocument &Doc, const TDOCXWriteOptions &Options);
