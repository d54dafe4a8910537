// qrvl_bench_mime [passes]: loads every message of the generated corpus (10,000 messages, about
// 150 MB) with TIdMessage, walks every part and takes every decoded body, then does the same with
// GMime 3; the same for one 25 MB message and for a header of 10,000 encoded recipients.
// Sources are read into memory first, so only parsing and decoding are timed.

#include "bench/common/mail_corpus.h"
#include "mail/mime/message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gmime/gmime.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kMB = 1024.0 * 1024.0;

struct Walk
{
    qint64 Leaves = 0;  // non-container parts (a single-part message counts as one)
    qint64 Decoded = 0; // decoded content bytes, line ends included, and the subject's UTF-8 bytes
};

// A text part's content in bytes: its lines and the CR LF between them (the part's own line breaks;
// the one before a boundary is the boundary's), as GMime hands the same content out.
qint64 textBytes(const QStringList &lines)
{
    qint64 n = lines.isEmpty() ? 0 : 2 * (lines.size() - 1);
    for (const QString &line : lines)
        n += line.size(); // one character per byte
    return n;
}

// Ours: the message object decodes while it reads; every part is visited and its content taken.
void oursLoad(const QByteArray &src, Walk &w)
{
    TIdMessage msg;
    msg.LoadFromBytes(src);
    w.Decoded += msg.Subject.toUtf8().size() + msg.Recipients().Count() + msg.FromList().Count();
    const TIdMessageParts &parts = msg.MessageParts();
    if (parts.Count() == 0) {
        ++w.Leaves;
        // A message's own body lines each end in a line break: the last one is content too, as
        // no boundary follows.
        w.Decoded += textBytes(msg.Body()) + (msg.Body().isEmpty() ? 0 : 2);
        return;
    }
    for (int i = 0; i < parts.Count(); ++i) {
        const TIdMessagePart *part = parts[i];
        if (part->ContentType().startsWith(u"multipart/", Qt::CaseInsensitive))
            continue;
        ++w.Leaves;
        if (const auto *text = dynamic_cast<const TIdText *>(part))
            w.Decoded += textBytes(text->Body());
        else if (const auto *att = dynamic_cast<const TIdAttachmentMemory *>(part))
            w.Decoded += att->DataBytes().size();
    }
}

void gmimePart(GMimeObject *, GMimeObject *part, gpointer data)
{
    auto &w = *static_cast<Walk *>(data);
    if (!GMIME_IS_PART(part))
        return;
    ++w.Leaves;
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
    if (!content)
        return;
    GMimeStream *out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out);
    w.Decoded += g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out))->len;
    g_object_unref(out);
}

GMimeMessage *gmimeParse(const QByteArray &src)
{
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(src.constData(), size_t(src.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    return message;
}

// GMime: the same work, with the decoded subject and address lists asked for as ours reads them.
void gmimeLoad(const QByteArray &src, Walk &w)
{
    GMimeMessage *message = gmimeParse(src);
    if (!message)
        return;
    if (const char *subject = g_mime_message_get_subject(message))
        w.Decoded += qint64(strlen(subject));
    w.Decoded += internet_address_list_length(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO));
    w.Decoded += internet_address_list_length(g_mime_message_get_from(message));
    g_mime_message_foreach(message, gmimePart, &w);
    g_object_unref(message);
}

// The best of APasses runs over the sources, in seconds.
double timed(const QList<QByteArray> &sources, int passes, void (*load)(const QByteArray &, Walk &), Walk &w)
{
    double best = 1e300;
    for (int p = 0; p < passes; ++p) {
        w = Walk{};
        QElapsedTimer t;
        t.start();
        for (const QByteArray &src : sources)
            load(src, w);
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

qint64 totalBytes(const QList<QByteArray> &sources)
{
    qint64 n = 0;
    for (const QByteArray &s : sources)
        n += s.size();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    g_mime_init();

    // One 25 MB message.
    {
        const QList<QByteArray> one{GenerateLargeMailMessage(25, 25 * 1024 * 1024)};
        Walk wo, wg;
        const double so = timed(one, passes, oursLoad, wo);
        const double sg = timed(one, passes, gmimeLoad, wg);
        const double mb = double(totalBytes(one)) / kMB;
        std::printf("25 MB message (%.1f MB, %lld parts): ours %.3f s %.1f MB/s, gmime %.3f s %.1f MB/s, "
                    "ratio %.2f\n",
                    mb, qlonglong(wo.Leaves), so, mb / so, sg, mb / sg, sg / so);
        if (wo.Leaves != wg.Leaves)
            std::printf("  parts differ: ours %lld, gmime %lld\n", qlonglong(wo.Leaves),
                        qlonglong(wg.Leaves));
    }

    // A header of 10,000 encoded recipients.
    {
        const QByteArray src = GenerateEncodedRecipientsHeader(10000, 10000) +
                               "From: a@example.org\r\nSubject: many\r\n\r\nBody\r\n";
        double so = 1e300, sg = 1e300;
        qsizetype ours = 0, gm = 0;
        for (int p = 0; p < std::max(passes, 3); ++p) {
            QElapsedTimer t;
            t.start();
            TIdMessage msg;
            msg.LoadFromBytes(src, true);
            ours = msg.Recipients().Count();
            for (qsizetype i = 0; i < ours; ++i)
                if (msg.Recipients()[i]->Name.isEmpty())
                    --ours;
            so = std::min(so, double(t.nsecsElapsed()) / 1e9);
            t.restart();
            GMimeMessage *message = gmimeParse(src);
            InternetAddressList *to = g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO);
            gm = internet_address_list_length(to);
            for (int i = 0; i < internet_address_list_length(to); ++i) {
                const char *name = internet_address_get_name(internet_address_list_get_address(to, i));
                if (!name || !*name)
                    --gm;
            }
            g_object_unref(message);
            sg = std::min(sg, double(t.nsecsElapsed()) / 1e9);
        }
        std::printf("10,000 encoded recipients (%.2f MB header): ours %.1f ms (%lld named), gmime %.1f ms "
                    "(%lld named), ratio %.2f\n",
                    double(src.size()) / kMB, so * 1e3, qlonglong(ours), sg * 1e3, qlonglong(gm), sg / so);
    }

    // The corpus.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const TMailCorpus corpus = WriteMailCorpus(dir.path(), 10000, 20261213);
    QList<QByteArray> sources;
    for (const QString &name : corpus.Files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        sources += f.readAll();
    }
    const double mb = double(corpus.TotalBytes) / kMB;
    std::printf("corpus: %lld messages, %.1f MB, %d spam (labels.txt), written and read in %.1f s\n",
                qlonglong(sources.size()), mb, corpus.SpamCount, double(t.elapsed()) / 1e3);
    Walk wo, wg;
    const double so = timed(sources, passes, oursLoad, wo);
    const double sg = timed(sources, passes, gmimeLoad, wg);
    std::printf(
        "corpus walk: ours %.2f s, %lld parts, %.1f MB decoded; gmime %.2f s, %lld parts, %.1f MB decoded\n",
        so, qlonglong(wo.Leaves), double(wo.Decoded) / kMB, sg, qlonglong(wg.Leaves),
        double(wg.Decoded) / kMB);
    if (wo.Decoded != wg.Decoded)
        std::printf("  decoded bytes differ: ours %lld, gmime %lld\n", qlonglong(wo.Decoded),
                    qlonglong(wg.Decoded));
    std::printf("mime: ours %.1f MB/s, gmime %.1f MB/s, ratio %.2f\n", mb / so, mb / sg, sg / so);
    return 0;
}
