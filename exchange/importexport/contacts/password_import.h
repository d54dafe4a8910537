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

#include "app/core/exception.h"

#include <QString>

class QByteArray;
class TDB;
class TXMLNode;
class TPassEntryList;
class TPassGroupList;

bool CaptionMeansUserName(const QString &Caption);
bool CaptionMeansPassword(const QString &Caption);

// The number of entries made; idGroup (0: none) receives them.
int ImportRoboFormHTML(TDB &DB, const QString &FileName, qint64 idGroup);
// A KeePass database file was chosen where its XML export belongs; the message (language text
// 19815 with the file) says so and how to go on.
class EKeePassDatabaseFile : public Exception
{
public:
    using Exception::Exception;
};
// True for bytes that begin as a KeePass database file does (of any version).
bool IsKeePassDatabase(const QByteArray &Bytes);

// The number of entries made. A KeePass database file raises EKeePassDatabaseFile; a file that is
// not readable XML raises EXMLException.
int ImportKeePassXML(TDB &DB, const QString &FileName);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references decoded; others kept.
QString DecodeCharacterReferences(const QString &Text);
