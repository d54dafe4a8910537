#pragma once

// The link handling the phone and cloud sync use when they turn note pages into RTF and back:
// link targets live in the link items' tags, the program's own item links are written readable
// (blanks, not "%20"), and in-text check boxes are written as their pictures. A class without
// instances; its handlers plug into our RTF reader's and writer's options. Any thread.

#include "ui/richtext/document/rv_rtf.h"

class THyperlinkConverter
{
public:
    THyperlinkConverter() = delete;

    static void ReadHyperlink(const QString &Target, int &StyleNo, QString &Tag);
    static void WriteHyperlink(int LinkID, const TRVItem &Item, QString &Target, QString &Extras);
    static bool SaveItemToFile(const TRVDocument &Doc, const TRVItem &Item, QByteArray &Out);

    // The reader's and writer's options with the three handlers in place.
    static TRVRTFReadOptions ReadOptions();
    static TRVRTFWriteOptions WriteOptions();
};
