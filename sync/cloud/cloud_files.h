#pragma once

// The files of a cloud run's server folder. Every kind keeps one index file there: UTF-8 with its
// signature, lines ending in CR LF, a header naming the columns, then one row per line, every value
// (the last one too) followed by ";". Date-times are iCalendar date codes in UTC, booleans 0 or 1,
// text CSVQuote'd. Files are read through TTextDB, which finds columns by name; a column that every
// version wrote must be there, or the worker fails with a clear error instead of merging empty
// values into the database.

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/text_db.h"
#include "app/utils/internet_http.h"
#include "sync/dav/webdav/webdav.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

class ECloudSyncError : public Exception
{
public:
    using Exception::Exception;
};

// A value that holds a double quote, ";", CR or LF in double quotes, inner quotes doubled; any
// other value unchanged.
QString CSVQuote(const QString &text);

// What a worker gives the file calls: where the folder is, the login and how to reach the run.
struct TServerFileAccess
{
    // The run's server folder, ending in "/".
    QString ServerRoot;
    QString UserName;
    QString Password;
    // The file password the user entered during this run; empty: the profile password.
    QString FilePassword;
    TProxySettings Proxy;
    // A PEM file of the CAs trusted in place of the system's; empty: the system's.
    QString CAFile;
    // The cloud log when full logging is on; empty: the client logs nothing.
    TWebDAV::TLogEvent Log;
    // True when the worker or its run was stopped.
    std::function<bool()> Cancelled;
    // Stops the whole run (a wrong login ends every worker).
    std::function<void()> StopRun;
    // Asked when an enciphered file does not open with the password (the run's file-password prompt).
    TWebDAV::TWrongPasswordEvent AskFilePassword;
};

// Downloads the file into stream and rewinds it. A missing file (404), and an enciphered one whose
// password prompt was cancelled, leave the stream empty. A refused login stops the run and raises
// ECloudSyncError with text 1037; any other failure is raised as it came. Nothing when cancelled.
void LoadServerFile(const TServerFileAccess &access, const QString &fileName, QIODevice &stream,
                    bool encrypted);
// Uploads the stream from its start as that file, creating it in the folder when it is not there.
void StoreServerFile(const TServerFileAccess &access, const QString &fileName, QIODevice &stream,
                     bool encrypted);

// A plain client of a folder or file of the server (url), with the login, proxy and log of access.
std::unique_ptr<TWebDAV> ServerClient(const TServerFileAccess &access, const QString &url);

// A loaded index file: the table and the file's name for the error texts.
class TIndexFileReader
{
public:
    // Reads the stream (an empty one gives a table without rows). Raises ECloudSyncError naming
    // the file and the column when one of required is not in the header.
    TIndexFileReader(const QString &fileName, QIODevice &stream, const QStringList &required);

    int RecordCount() const { return m_db.GetRecordCount(); }
    void SetRecNo(int recNo) { m_db.SetRecNo(recNo); }
    bool HasColumn(const QString &name) const { return m_db.IndexOfField(name) >= 0; }
    // The current record's value of a column; empty (0, false) for a column the file has not.
    QString Text(const QString &name) const;
    qint64 Int64(const QString &name) const;
    int Integer(const QString &name) const { return int(Int64(name)); }
    bool Flag(const QString &name) const { return Text(name) == QLatin1String("1"); }
    // An iCalendar date code read back in local time; 0 for an empty or broken value.
    TDateTime DateTime(const QString &name) const;

private:
    TTextDB m_db;
};

// Builds an index file row by row.
class TIndexFileWriter
{
public:
    // lastSeparator: the header's last name is followed by ";" too.
    explicit TIndexFileWriter(const QStringList &columns, bool lastSeparator = true);

    // Values of the current row, in column order; EndRow closes it.
    void AddText(const QString &text);
    void AddInt(qint64 number);
    void AddFlag(bool value);
    void AddDateTime(TDateTime value);
    void EndRow();

    // Signature, header and rows, lines in CR LF.
    QByteArray Bytes() const;

private:
    QString m_text;
};
