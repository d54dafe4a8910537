#pragma once

// Our HTML writer over a rich-text document: UTF-8, inline CSS per run and paragraph, named
// anchors from checkpoints, links through a hook, pictures through a hook that names their
// location. Tables become HTML tables.

#include <QByteArray>
#include <QString>

#include <functional>

class TRVDocument;
struct TRVItem;

struct THTMLWriteOptions
{
    QString Title;
    // The href of a link item; LinkID counts link items from 0 in document order.
    std::function<QString(int LinkID, const TRVItem &Item)> LinkTarget;
    // Saves a picture (its bytes and format: "png", "jpeg", ...) and answers its location (src).
    std::function<QString(const QByteArray &Data, const QByteArray &Format)> SaveImage;
};

QByteArray SaveHTMLToStream(const TRVDocument &Doc, const THTMLWriteOptions &Options);
