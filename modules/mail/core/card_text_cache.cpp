#include "modules/mail/core/card_text_cache.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/model/message.h"

#include <QStringList>

#include <algorithm>

#include <zlib.h>

namespace {

// Enough bytes of UTF-8 for KeptChars characters in any script: the rest is never inflated.
constexpr int CardTextBytes = 4 * TCardTextCache::KeptChars;

// The first Limit bytes of a zlib stream (fewer when it is shorter); empty when it is no zlib
// stream. A damaged tail past Limit goes unnoticed here; the message's own read reports it.
QByteArray inflateStart(const QByteArray &Stored, int Limit)
{
    QByteArray out(Limit, Qt::Uninitialized);
    z_stream stream{};
    if (Stored.isEmpty() || inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Stored.constData()));
    stream.avail_in = uInt(Stored.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(Limit);
    int rc = Z_OK;
    while (rc == Z_OK && stream.avail_out > 0 && stream.avail_in > 0)
        rc = inflate(&stream, Z_NO_FLUSH);
    const bool ok = rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
    out.truncate(ok ? qsizetype(Limit - int(stream.avail_out)) : 0);
    inflateEnd(&stream);
    return out;
}

// The header lines come last: column 2 with the body text, 1 without.
QString cardTextStatement(bool Texts)
{
    QStringList params;
    for (int i = 0; i < TCardTextCache::BatchSize; ++i)
        params << QStringLiteral(":P%1").arg(i);
    return QStringLiteral("select idMessage,%1Headers from MessageView where idMessage in (%2)")
        .arg(Texts ? QStringLiteral("BodyText,") : QString(), params.join(u','));
}

} // namespace

QString TCardTextCache::CardText(const QString &BodyText)
{
    QString text = BodyText.left(KeptChars).trimmed();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

bool TCardTextCache::Has(const TMessage &Message) const
{
    const auto it = m_texts.constFind(Message.idItem());
    return it != m_texts.constEnd() && it->LastChanged == Message.LastChanged();
}

QString TCardTextCache::Text(const TMessage &Message) const
{
    const auto it = m_texts.constFind(Message.idItem());
    return it != m_texts.constEnd() && it->LastChanged == Message.LastChanged() ? it->Text : QString();
}

void TCardTextCache::Prefetch(const std::vector<TMessage *> &Messages)
{
    read(Messages, true);
}

void TCardTextCache::PrefetchHeaders(const std::vector<TMessage *> &Messages)
{
    read(Messages, false);
}

void TCardTextCache::read(const std::vector<TMessage *> &Messages, bool Texts)
{
    std::vector<TMessage *> wanted;
    for (TMessage *message : Messages)
        if (message && message->idItem() > 0 && ((Texts && !Has(*message)) || !message->HeadersRead()))
            wanted.push_back(message);
    // Started over before the rows asked together, never between their batches, so that every row
    // of the screen about to be painted finds its text.
    if (Texts && m_texts.size() + qsizetype(wanted.size()) > MaxEntries)
        m_texts.clear();
    for (size_t at = 0; at < wanted.size(); at += BatchSize)
        query(std::vector<TMessage *>(wanted.begin() + qsizetype(at),
                                      wanted.begin() + qsizetype(std::min(wanted.size(), at + BatchSize))),
              Texts);
}

void TCardTextCache::query(const std::vector<TMessage *> &Batch, bool Texts)
{
    if (!m_db || !m_db->Connected())
        return;
    static const QString withTexts = cardTextStatement(true);
    static const QString headersOnly = cardTextStatement(false);
    TSQL *sql = m_db->PrepareReadSQL(Texts ? withTexts : headersOnly);
    const int headers = Texts ? 2 : 1;
    for (int i = 0; i < BatchSize; ++i)
        sql->Params()[i].SetAsInt64(Batch[size_t(std::min(i, int(Batch.size()) - 1))]->idItem());
    QHash<qint64, TMessage *> asked;
    for (TMessage *message : Batch)
        asked.insert(message->idItem(), message);
    QHash<qint64, QString> texts;
    sql->ExecQuery();
    for (; !sql->Eof(); sql->Next()) {
        const qint64 id = sql->Fields(0).AsInt64();
        if (Texts && !sql->Fields(1).IsNull())
            texts.insert(id,
                         QString::fromUtf8(inflateStart(sql->Fields(1).AsRawByteString(), CardTextBytes)));
        // A damaged header blob is left to the message's own read, which reports it.
        if (TMessage *message = asked.value(id); message && !message->HeadersRead())
            message->SetStoredHeaders(sql->Fields(headers).AsRawByteString(), sql->Fields(headers).IsNull());
    }
    sql->Close();
    ++m_queries;
    if (!Texts)
        return;
    // A message without a stored text (or one whose row is gone) is held empty, not asked again.
    for (TMessage *message : Batch)
        m_texts.insert(message->idItem(), {message->LastChanged(), CardText(texts.value(message->idItem()))});
}
