#include "exchange/importexport/contacts/contact_exchange.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "db/db_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

TContactExchangeHooks &ContactExchangeHooks()
{
    static TContactExchangeHooks hooks;
    return hooks;
}

namespace {

[[noreturn]] void throwTooLarge(const QString &Shown)
{
    throw EImportFileTooLarge(LangText(19810)
                                  .replace(QStringLiteral("%s"), Shown)
                                  .replace(QStringLiteral("%d"), QString::number(MaxImportFileSize >> 20)));
}

} // namespace

TImportFileReader::TImportFileReader(const QString &FileName)
    : m_file(std::make_unique<QFile>(FileName)), m_shown(QDir::toNativeSeparators(FileName))
{
    if (!m_file->open(QIODevice::ReadOnly))
        throw Exception(LangText(19811).replace(QStringLiteral("%s"), m_shown));
    // Checked on the open file, so a file that grows meanwhile is still cut at the limit.
    if (m_file->size() > MaxImportFileSize)
        throwTooLarge(m_shown);
}

TImportFileReader::~TImportFileReader() = default;

QByteArray TImportFileReader::Read(qint64 Size)
{
    QByteArray bytes = m_file->read(std::min(Size, MaxImportFileSize + 1 - m_read));
    m_read += bytes.size();
    if (m_read > MaxImportFileSize)
        throwTooLarge(m_shown);
    return bytes;
}

QByteArray ReadImportFile(const QString &FileName)
{
    return TImportFileReader(FileName).Read(MaxImportFileSize + 1);
}

QString DecodeImportText(const QByteArray &Bytes, bool Ansi)
{
    // Only a real mark decides: QStringConverter would also guess UTF-16 from zero bytes.
    static const struct
    {
        const char *Mark;
        QStringConverter::Encoding Encoding;
    } marks[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8},
                 {"\xFF\xFE", QStringConverter::Utf16LE},
                 {"\xFE\xFF", QStringConverter::Utf16BE}};
    for (const auto &m : marks)
        if (Bytes.startsWith(m.Mark)) {
            // The decoder's default drops the mark itself.
            QStringDecoder decoder(m.Encoding);
            return decoder.decode(Bytes);
        }
    return Ansi ? FromAnsi(Bytes) : QString::fromUtf8(Bytes);
}

TImportTransaction::TImportTransaction(TDB &DB) : m_db(DB)
{
    m_db.StartTransaction(1);
}

TImportTransaction::~TImportTransaction()
{
    if (!m_done && m_db.InTransaction(1)) {
        try {
            m_db.RollbackTransaction(1);
        } catch (...) {
            // A failed rollback leaves the transaction to the connection's end; nothing was committed.
        }
    }
}

void TImportTransaction::Commit()
{
    m_db.CommitTransaction(1);
    m_done = true;
}
