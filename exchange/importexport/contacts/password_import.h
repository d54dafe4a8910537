#pragma once

// Password lists of other password managers into password entries and groups: the HTML print-out
// of RoboForm and the XML exports of KeePass 2.x (root KeePassFile) and KeePassX (root pwlist).
//
// Each import is one write transaction: an error leaves the database as it was. Files above the
// import size limit are refused (EImportFileTooLarge). KeePass 2.x attachments come from the
// file's binary pool (base64, gzip when marked compressed); the entries of the recycle bin group
// stay out. RoboForm texts have their HTML character references decoded.
//
// User-interface thread.

#include <QString>

class TDB;
class TXMLNode;
class TPassEntryList;
class TPassGroupList;

bool CaptionMeansUserName(const QString &Caption);
bool CaptionMeansPassword(const QString &Caption);

// The number of entries made; idGroup (0: none) receives them.
int ImportRoboFormHTML(TDB &DB, const QString &FileName, qint64 idGroup);
// The number of entries made. A file that is not readable XML raises EXMLException.
int ImportKeePassXML(TDB &DB, const QString &FileName);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references decoded; others kept.
QString DecodeCharacterReferences(const QString &Text);
