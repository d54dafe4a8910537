/*
 * Moves index files between the server folder and a stream, and converts between their text and
 * typed values. Loading and storing build a fresh WebDAV client for each attempt through cfClient,
 * which is where login, proxy and encryption are set. A worker loads a file into a stream, reads
 * it with TIndexFileReader, builds the new content with TIndexFileWriter and stores its bytes.
 */
#include "sync/cloud/cloud_files.h"

#include "app/core/language.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "sync/dav/webdav/wd_object.h"

#include <QIODevice>

#include <memory>

namespace {

enum : int { txtWrongLogin = 1037 };

const int cfHTTPUnauthorized = 401;
const int cfHTTPNotFound = 404;

bool cfCancelled(const TServerFileAccess &access)
{
    // An unset callback counts as not cancelled; calling an empty std::function would throw.
    return access.Cancelled && access.Cancelled();
}

// A client of one file of the folder. Loading tries the password the user gave during this run
// first; storing always enciphers with the profile's, which every other installation knows.
std::unique_ptr<TWebDAV> cfClient(const TServerFileAccess &access, const QString &url, bool encrypted,
                                  bool loading)
{
    auto dav = std::make_unique<TWebDAV>();
    if (access.Log)
        dav->SetOnLog(access.Log);
    dav->SetUserName(access.UserName);
    dav->SetPassword(access.Password);
    dav->SetProxy(access.Proxy);
    if (!access.CAFile.isEmpty())
        dav->SetCAFile(access.CAFile);
    if (encrypted) {
        // Without a password entered during the run, loading uses the profile's as well.
        const bool ownFilePassword = loading && !access.FilePassword.isEmpty();
        dav->SetEncryptionPassword(ownFilePassword ? access.FilePassword : access.Password);
        dav->OnWrongPassword = access.AskFilePassword;
    }
    dav->SetURL(url);
    return dav;
}

QString cfNoSuchColumn(const QString &fileName, const QString &column)
{
    return QStringLiteral("The server file %1 has no column %2").arg(fileName, column);
}

} // namespace

// Sets neither an encryption password nor the password prompt, so contents pass as they are. The
// caller owns the client.
std::unique_ptr<TWebDAV> ServerClient(const TServerFileAccess &access, const QString &url)
{
    return cfClient(access, url, false, false);
}

QString CSVQuote(const QString &text)
{
    // The first special character decides, and the whole text is then quoted: a;b becomes "a;b",
    // and 5" becomes "5""". Empty text stays empty, without quotes.
    for (const QChar c : text) {
        if (c == u'"' || c == u';' || c == u'\r' || c == u'\n') {
            QString quoted = text;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            return u'"' + quoted + u'"';
        }
    }
    return text;
}

void LoadServerFile(const TServerFileAccess &access, const QString &fileName, QIODevice &stream,
                    bool encrypted)
{
    if (cfCancelled(access))
        return;
    // Rewinding returns to where the caller's stream stood, which need not be 0.
    const qint64 start = stream.pos();
    try {
        std::unique_ptr<TWebDAV> dav = cfClient(access, access.ServerRoot + fileName, encrypted, true);
        TWDObject *file = dav->GetRoot();
        if (!file)
            return;
        dav->Download(*file, &stream, QVariant(), true);
    } catch (const EHTTPError &e) {
        if (e.ResponseCode() == cfHTTPUnauthorized) {
            // The run is stopped before the exception leaves, because the other workers use the
            // same login and would be refused too.
            if (access.StopRun)
                access.StopRun();
            throw ECloudSyncError(LangText(txtWrongLogin));
        }
        if (e.ResponseCode() != cfHTTPNotFound)
            throw;
        // A kind that never synced has no file yet: an empty server side.
        stream.seek(start);
    } catch (const EWebDAVError &e) {
        // A declined prompt and a stopped run can both end in "Cancelled"; asking the run tells
        // them apart. Only the declined prompt is swallowed, and a stop is raised on.
        if (!(encrypted && e.message() == QLatin1String("Cancelled") && !cfCancelled(access)))
            throw;
        // The user declined the file password: the file reads as missing, not as an error.
    }
    stream.seek(start);
}

void StoreServerFile(const TServerFileAccess &access, const QString &fileName, QIODevice &stream,
                     bool encrypted)
{
    // Unlike loading, storing ignores the current position and sends the stream from 0.
    stream.seek(0);
    {
        std::unique_ptr<TWebDAV> dav = cfClient(access, access.ServerRoot + fileName, encrypted, false);
        try {
            if (TWDObject *file = dav->GetRoot()) {
                dav->Upload(*file, &stream, QVariant(), true);
                // A successful overwrite ends here. A null root or an exception leads on to the
                // second attempt, and only that one's errors reach the caller.
                return;
            }
        } catch (const Exception &) {
            // Most often the file is not there yet: create it in the folder below.
        }
    }
    // The first attempt may have read part of the stream; without this the new file would lack its
    // beginning.
    stream.seek(0);
    std::unique_ptr<TWebDAV> dav = cfClient(access, access.ServerRoot, encrypted, false);
    TWDObject *folder = dav->GetRoot();
    if (!folder)
        throw ECloudSyncError(QStringLiteral("The server folder %1 cannot be read").arg(access.ServerRoot));
    dav->UploadNew(*folder, fileName, &stream, QVariant(), true);
}

TIndexFileReader::TIndexFileReader(const QString &fileName, QIODevice &stream, const QStringList &required)
{
    // Set before reading, because the stream is split into columns as it is read.
    m_db.Delimiter = u';';
    if (stream.bytesAvailable() > 0)
        m_db.ReadFromStream(stream);
    // A file with only a header has fields and still goes through the column check below.
    if (m_db.FieldCount() == 0 && m_db.GetRecordCount() <= 0)
        return; // no file: no rows, and no columns to miss
    for (const QString &column : required)
        if (m_db.IndexOfField(column) < 0)
            throw ECloudSyncError(cfNoSuchColumn(fileName, column));
}

QString TIndexFileReader::Text(const QString &name) const
{
    // An optional column the file lacks has no field, so it reads as empty instead of failing.
    const TextDB::TField *field = m_db.FieldByName(name);
    return field ? field->Value() : QString();
}

qint64 TIndexFileReader::Int64(const QString &name) const
{
    const TextDB::TField *field = m_db.FieldByName(name);
    return field ? field->GetAsInt64() : 0;
}

TDateTime TIndexFileReader::DateTime(const QString &name) const
{
    const QString text = Text(name);
    return text.isEmpty() ? 0 : ParseiCalDateTime(text, true);
}

TIndexFileWriter::TIndexFileWriter(const QStringList &columns, bool lastSeparator)
{
    // Columns ID and Name give "ID;Name;", or "ID;Name" without lastSeparator. Rows end in ";"
    // either way.
    m_text = columns.join(u';');
    if (lastSeparator)
        m_text += u';';
    m_text += QStringLiteral("\r\n");
}

void TIndexFileWriter::AddText(const QString &text)
{
    m_text += CSVQuote(text) + u';';
}

void TIndexFileWriter::AddInt(qint64 number)
{
    m_text += QString::number(number) + u';';
}

void TIndexFileWriter::AddFlag(bool value)
{
    m_text += value ? QStringLiteral("1;") : QStringLiteral("0;");
}

void TIndexFileWriter::AddDateTime(TDateTime value)
{
    m_text += FormatiCalDateTime(value) + u';';
}

void TIndexFileWriter::EndRow()
{
    // The number of values is not checked against the header; the caller must add one for each
    // column.
    m_text += QStringLiteral("\r\n");
}

QByteArray TIndexFileWriter::Bytes() const
{
    // The signature is added only here and m_text stays unchanged, so repeated calls do not double
    // it.
    return QByteArrayLiteral("\xEF\xBB\xBF") + m_text.toUtf8();
}
