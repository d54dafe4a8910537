#pragma once

// A table held as delimited text: the first line names the fields, every further line is one
// record; values are separated by one delimiter character and may be quoted with double quotes,
// a quoted value may run over several physical lines. The whole text stays in memory as Lines; one
// record at a time is loaded into the fields, and a changed field value is written back into that
// record's line at once. Used by the cloud sync index files, the time-zone table and the
// dictionary list. One table belongs to one thread at a time.

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TTextDB;

class ETextDBError : public Exception
{
public:
    using Exception::Exception;
};

// CR LF, LF and CR each end a line; a final line break opens no further line.
QStringList SplitTextLines(const QString &text);

namespace TextDB {

class TField
{
public:
    explicit TField(const QString &name) : Name(name) {}

    QString Name;
    std::function<void(TField *)> OnChange;

    QString Value() const { return m_value; }
    // Stores the text and calls OnChange when it differs from the value.
    void SetValue(const QString &text);
    void SetAsInteger(int number) { SetValue(QString::number(number)); }
    // Signed decimal, or hexadecimal after "$" or "0x"; 0 for anything else or out of range.
    int GetAsInteger() const;
    qint64 GetAsInt64() const;

private:
    friend class ::TTextDB;
    QString m_value;
};

} // namespace TextDB

class TTextDB
{
public:
    // The delimiter starts as the list separator of the regional settings.
    TTextDB();
    ~TTextDB();
    TTextDB(const TTextDB &) = delete;
    TTextDB &operator=(const TTextDB &) = delete;

    QChar Delimiter;
    bool Modified = false;

    // Line 0 is the header, lines 1..n the records (each one entry, line breaks included).
    QStringList &Lines() { return m_lines; }
    const QStringList &Lines() const { return m_lines; }

    // Reads a whole table: text by its byte-order signature, else in the fixed code page.
    void ReadFromStream(QIODevice &stream);
    // Reads the built-in table ":/rcdata/<resId>"; Compressed: the resource is a zlib stream.
    // Throws ETextDBError when there is no such resource or it does not inflate.
    void LoadFromResource(int resId, bool compressed);

    // Throws ETextDBError "Invalid record number" outside 0..record count-1, and for a record with
    // more values than fields (after filling the fields; the record number stays).
    void SetRecNo(int recNo);
    int RecNo() const { return m_recNo; }
    int GetRecordCount() const { return int(m_lines.size()) - 1; }

    int FieldCount() const { return int(m_fields.size()); }
    TextDB::TField *GetField(int index) const;
    int IndexOfField(const QString &name) const;
    TextDB::TField *FieldByName(const QString &name) const;
    // The first record whose column holds Value, compared on the raw line: a value is found only
    // when a delimiter follows it.
    int FindRecord(int fieldIndex, const QString &value) const;

private:
    void writeBack();

    QStringList m_lines;
    std::vector<std::unique_ptr<TextDB::TField>> m_fields;
    int m_recNo = -1;
};
