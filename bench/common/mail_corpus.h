#pragma once

// A seeded generator of realistic mail for the mail benchmarks and tests: plain text,
// multipart/alternative and multipart/mixed messages with base64 attachments, about a fifth of
// them spam-flavoured. The same seed gives the same bytes on every machine (own random source,
// no standard distributions), so numbers and test failures can be reproduced.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A small, fast deterministic random source (splitmix64).
class TMailCorpusRandom
{
public:
    explicit TMailCorpusRandom(std::uint64_t ASeed) : FState(ASeed) {}
    std::uint64_t Next();
    // 0 .. ABound-1 (ABound > 0).
    int Below(int ABound) { return int(Next() % std::uint64_t(ABound)); }
    bool Chance(int APercent) { return Below(100) < APercent; }

private:
    std::uint64_t FState;
};

enum class TMailCorpusKind { Plain, Alternative, Mixed };

// What a reader should find in a leaf part: its media type, file name and decoded content (text
// as UTF-8 with LF line ends).
struct TMailCorpusPart
{
    QByteArray ContentType;
    QString FileName;
    QByteArray Decoded;
};

struct TMailCorpusMessage
{
    QByteArray Source; // CR LF line ends, no end-of-data line
    TMailCorpusKind Kind = TMailCorpusKind::Plain;
    bool Spam = false;
    int AttachmentCount = 0;
    QList<TMailCorpusPart> Parts; // the leaves in source order
};

// One message; AIndex only makes ids and names unique.
TMailCorpusMessage GenerateMailMessage(TMailCorpusRandom &ARandom, int AIndex);

struct TMailCorpus
{
    QString Folder;
    QStringList Files;    // absolute paths, "00000.eml" …
    QString LabelFile;    // "labels.txt": one line per message, "<file name> spam" or "<file name> ham"
    qint64 TotalBytes = 0;
    int SpamCount = 0;
};

// Writes ACount messages (about 15 KB each on average) and the label file into AFolder, which
// must exist. Fails with std::runtime_error when a file cannot be written.
TMailCorpus WriteMailCorpus(const QString &AFolder, int ACount, std::uint64_t ASeed);

// One multipart/mixed message of about ABytes: a short text part and base64 attachments.
QByteArray GenerateLargeMailMessage(std::uint64_t ASeed, qint64 ABytes);

// A "To:" header line (folded, CR LF at the end) of ACount recipients whose display names are
// RFC 2047 encoded words (UTF-8, B and Q alternating).
QByteArray GenerateEncodedRecipientsHeader(std::uint64_t ASeed, int ACount);
