// The seeded corpus of the mail benchmarks, small: every message reads into the parts it was made
// from (types, file names, decoded bytes), and survives save and load with the same part tree.

#include "bench/common/mail_corpus.h"
#include "mail/mime/message.h"
#include "message_describe.h"
#include "print_qstring.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kMessages = 200;
constexpr std::uint64_t kSeed = 4711;

// The leaves of a message as "type|file name|digest of the decoded bytes"; a message without parts
// is its own one leaf.
QStringList leaves(const TIdMessage &msg)
{
    QStringList out;
    const TIdMessageParts &parts = msg.MessageParts();
    if (parts.Count() == 0)
        return {QStringLiteral("%1||%2").arg(ExtractHeaderItem(msg.ContentType()).toLower(),
                                            digestOf(normalized(msg.Body().join(u'\n').toLatin1())))};
    for (int i = 0; i < parts.Count(); ++i) {
        const TIdMessagePart *part = parts[i];
        const QString type = ExtractHeaderItem(part->ContentType()).toLower();
        if (type.startsWith(u"multipart/"))
            continue;
        QByteArray payload;
        if (const auto *text = dynamic_cast<const TIdText *>(part))
            payload = normalized(text->Body().join(u'\n').toLatin1());
        else if (const auto *att = dynamic_cast<const TIdAttachmentMemory *>(part))
            payload = att->DataBytes();
        out += QStringLiteral("%1|%2|%3").arg(type, part->FileName, digestOf(payload));
    }
    return out;
}

QStringList expectedLeaves(const TMailCorpusMessage &m)
{
    QStringList out;
    for (const TMailCorpusPart &p : m.Parts)
        out += QStringLiteral("%1|%2|%3")
                   .arg(QString::fromLatin1(p.ContentType), p.FileName,
                        digestOf(p.ContentType.startsWith("text/") ? normalized(p.Decoded) : p.Decoded));
    return out;
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

class GeneratedCorpusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FCorpus = WriteMailCorpus(FDir.path(), kMessages, kSeed);
        TMailCorpusRandom random(kSeed);
        for (int i = 0; i < kMessages; ++i)
            FMessages += GenerateMailMessage(random, i);
    }

    QTemporaryDir FDir;
    TMailCorpus FCorpus;
    QList<TMailCorpusMessage> FMessages;
};

TEST_F(GeneratedCorpusTest, FilesAndLabelsMatchTheSeed)
{
    ASSERT_EQ(FCorpus.Files.size(), kMessages);
    const QList<QByteArray> labels = readFile(FCorpus.LabelFile).trimmed().split('\n');
    ASSERT_EQ(labels.size(), kMessages);
    int spam = 0, mixed = 0, alternative = 0;
    for (int i = 0; i < kMessages; ++i) {
        EXPECT_EQ(readFile(FCorpus.Files[i]), FMessages[i].Source) << i;
        // Readers of stored sources take a leading "." as dot-stuffing; the corpus has none.
        EXPECT_FALSE(FMessages[i].Source.startsWith('.') || FMessages[i].Source.contains("\n.")) << i;
        const QByteArray name = FCorpus.Files[i].section(u'/', -1).toLatin1();
        EXPECT_EQ(labels[i], name + (FMessages[i].Spam ? " spam" : " ham"));
        spam += FMessages[i].Spam;
        mixed += FMessages[i].Kind == TMailCorpusKind::Mixed;
        alternative += FMessages[i].Kind == TMailCorpusKind::Alternative;
    }
    EXPECT_EQ(spam, FCorpus.SpamCount);
    // About a fifth spam, every kind present.
    EXPECT_GT(spam, kMessages / 10);
    EXPECT_LT(spam, kMessages * 3 / 10);
    EXPECT_GT(mixed, 0);
    EXPECT_GT(alternative, 0);
}

TEST_F(GeneratedCorpusTest, EveryMessageReadsAndRoundTripsWithoutLoss)
{
    for (int i = 0; i < kMessages; ++i) {
        const TMailCorpusMessage &m = FMessages[i];
        const QString expected = expectedLeaves(m).join(u'\n');
        TIdMessage first;
        first.LoadFromBytes(readFile(FCorpus.Files[i]));
        first.ConvertPreamble = false;
        EXPECT_EQ(leaves(first).join(u'\n').toStdString(), expected.toStdString()) << "read, message " << i;

        TIdMessage second;
        second.LoadFromBytes(first.SaveToBytes());
        // A message without parts may read back as one-part MIME; its one leaf is compared below.
        if (first.MessageParts().Count() > 0)
            EXPECT_EQ(describe(second).join(u'\n').toStdString(), describe(first).join(u'\n').toStdString())
                << "round trip, message " << i;
        EXPECT_EQ(leaves(second).join(u'\n').toStdString(), expected.toStdString()) << "round trip, message " << i;
        EXPECT_EQ(second.Subject, first.Subject) << i;
        EXPECT_EQ(second.Recipients().EMailAddresses(), first.Recipients().EMailAddresses()) << i;
        EXPECT_EQ(second.CCList().EMailAddresses(), first.CCList().EMailAddresses()) << i;
    }
}

// Reading for the text alone gives the same body shape and part tree (types, names, places,
// every text part's lines) with each attachment empty; the corpus has base64, quoted-printable and 7bit
// attachments inside mixed and alternative trees.
TEST_F(GeneratedCorpusTest, TextPartsOnlyReadsTheSameTreeWithEmptyAttachments)
{
    int attachments = 0;
    for (int i = 0; i < kMessages; ++i) {
        const QByteArray source = readFile(FCorpus.Files[i]);
        TIdMessage full;
        full.LoadFromBytes(source);
        TIdMessage textOnly;
        textOnly.TextPartsOnly = true;
        textOnly.LoadFromBytes(source);
        EXPECT_EQ(textOnly.Body(), full.Body()) << i;
        EXPECT_EQ(textOnly.ContentType(), full.ContentType()) << i;
        EXPECT_EQ(textOnly.CharSet, full.CharSet) << i;
        EXPECT_EQ(textOnly.Encoding(), full.Encoding()) << i;
        // The addressing fields are not read for the text.
        EXPECT_FALSE(full.Subject.isEmpty()) << i;
        EXPECT_TRUE(textOnly.Subject.isEmpty()) << i;
        EXPECT_TRUE(textOnly.FromList().EMailAddresses().isEmpty()) << i;
        ASSERT_EQ(textOnly.MessageParts().Count(), full.MessageParts().Count()) << i;
        for (int k = 0; k < full.MessageParts().Count(); ++k) {
            const TIdMessagePart *a = full.MessageParts()[k];
            const TIdMessagePart *b = textOnly.MessageParts()[k];
            EXPECT_EQ(b->PartType(), a->PartType()) << i << "/" << k;
            EXPECT_EQ(b->ContentType(), a->ContentType()) << i << "/" << k;
            EXPECT_EQ(b->FileName, a->FileName) << i << "/" << k;
            EXPECT_EQ(b->ParentPart, a->ParentPart) << i << "/" << k;
            EXPECT_EQ(b->CharSet, a->CharSet) << i << "/" << k;
            if (const auto *text = dynamic_cast<const TIdText *>(a)) {
                const auto *other = dynamic_cast<const TIdText *>(b);
                ASSERT_NE(other, nullptr) << i << "/" << k;
                EXPECT_EQ(other->Body(), text->Body()) << i << "/" << k;
            } else if (const auto *att = dynamic_cast<const TIdAttachmentMemory *>(b)) {
                EXPECT_TRUE(att->DataBytes().isEmpty()) << i << "/" << k;
                attachments += !dynamic_cast<const TIdAttachmentMemory *>(a)->DataBytes().isEmpty();
            }
        }
    }
    EXPECT_GT(attachments, 10);
}

} // namespace
