/*
 * Generates mail messages as raw RFC 822 source, together with the decoded content of their parts,
 * to serve as a repeatable corpus. Every choice is drawn from one TMailCorpusRandom passed by
 * reference down through the helpers, so a message depends on the seed and on all draws made
 * before it. Adding, dropping or moving a single draw changes everything generated afterwards.
 * Text is built as UTF-8 with bare LF and becomes CRLF only when a part is encoded.
 * WriteMailCorpus stores a numbered series of messages with a label file, while the last two
 * functions build one oversized message and one long recipient header from seeds of their own.
 */
#include "bench/common/mail_corpus.h"

#include <QFile>

#include <array>
#include <stdexcept>

// SplitMix64: the state advances by an odd constant, so it visits all 2^64 values before
// repeating, and the shifts and multiplications only scramble the copy that is returned. Unsigned
// overflow is intended here.
std::uint64_t TMailCorpusRandom::Next()
{
    std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

namespace {

// Keep these words and kSpamWords plain ASCII: textPart labels text built from them alone us-ascii
// and sends it as 7bit. attachmentPart also puts them unescaped into a quoted file name.
constexpr std::array kWords = {
    "the",     "meeting", "project", "report",  "budget",   "please",  "review",  "attached",
    "draft",   "schedule", "monday", "friday",  "team",     "update",  "numbers", "quarter",
    "client",  "contract", "invoice", "thanks", "regards",  "before",  "after",   "lunch",
    "office",  "release", "version", "server",  "backup",   "weekend", "travel",  "hotel",
    "agenda",  "minutes", "question", "answer", "proposal", "figures", "summary", "notes",
    "and",     "with",    "for",     "from",    "about",    "we",      "you",     "will"};
// Used as UTF-8 bytes. Each entry needs a non-ASCII letter, as GenerateEncodedRecipientsHeader
// relies on them to force an encoded word for every name.
constexpr std::array kUnicodeWords = {"Grüße", "Änderung", "café", "naïve", "Größe", "déjà", "Übersicht",
                                      "façade", "smörgåsbord", "Zürich"};
constexpr std::array kSpamWords = {"FREE",    "winner", "offer",  "limited", "cash",      "click",
                                   "now",     "prize",  "bonus",  "cheap",   "guaranteed", "exclusive",
                                   "urgent",  "deal",   "casino", "credit",  "discount",   "unsubscribe"};
constexpr std::array kFirstNames = {"Anna", "Ben", "Clara", "David", "Eva", "Felix", "Greta", "Hugo",
                                    "Ines", "Jonas", "Karl", "Lena", "Marta", "Nils", "Olga", "Paul"};
// Letters have to stay within Latin-1, because addressOf converts names to it.
constexpr std::array kLastNames = {"Meyer", "Schmidt", "Novak", "Garcia", "Rossi", "Dubois", "Berg",
                                   "Lund", "Kowalski", "Müller", "Jäger", "Öztürk"};
struct AttachmentKind
{
    const char *Type;
    const char *Extension;
};
constexpr std::array kAttachmentKinds = {AttachmentKind{"application/pdf", "pdf"},
                                         AttachmentKind{"image/jpeg", "jpg"},
                                         AttachmentKind{"image/png", "png"},
                                         AttachmentKind{"application/zip", "zip"},
                                         AttachmentKind{"application/vnd.oasis.opendocument.text", "odt"}};

// Relies on Below returning 0 to size - 1; the array must not be empty.
template <class Array> const char *pick(TMailCorpusRandom &r, const Array &a)
{
    return a[size_t(r.Below(int(a.size())))];
}

QByteArray personName(TMailCorpusRandom &r)
{
    return QByteArray(pick(r, kFirstNames)) + ' ' + pick(r, kLastNames);
}

QByteArray addressOf(const QByteArray &name, int n)
{
    // Latin-1 makes each accented letter a single byte, so it becomes one x below; in UTF-8 it
    // would become two.
    QByteArray local = QString::fromUtf8(name).toLower().toLatin1();
    local.replace(' ', '.');
    // Keep the address plain ASCII: names with umlauts get a numbered mailbox.
    for (char &c : local)
        if (uchar(c) > 127)
            c = 'x';
    return local + QByteArray::number(n % 97) + "@example.org";
}

// An encoded word for text that needs one, the text itself otherwise.
QByteArray headerText(const QByteArray &utf8, bool preferQ)
{
    bool plain = true;
    for (char c : utf8)
        plain = plain && uchar(c) < 128;
    if (plain)
        return utf8;
    // Base64 and Q are both valid encoded words, and callers vary preferQ so that both forms
    // occur.
    if (!preferQ)
        return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    QByteArray out = "=?UTF-8?Q?";
    for (char c : utf8) {
        const uchar u = uchar(c);
        // In Q encoding an underscore means a space, so a real underscore has to be escaped along
        // with = and ?. "Zürich" becomes =?UTF-8?Q?Z=C3=BCrich?=.
        if (u == ' ')
            out += '_';
        else if (u > 127 || u == '=' || u == '?' || u == '_')
            out += '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += c;
    }
    return out + "?=";
}

QByteArray sentence(TMailCorpusRandom &r, bool spam, bool unicode)
{
    QByteArray s;
    const int n = 6 + r.Below(12);
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        if (spam && r.Chance(35))
            s += pick(r, kSpamWords);
        else if (unicode && r.Chance(10))
            s += pick(r, kUnicodeWords);
        else
            s += pick(r, kWords);
    }
    // Only an ASCII letter is raised; a first word such as "Übersicht" starts with a byte outside
    // a to z and stays as it is. The sentence has at least six words, so s[0] exists.
    if (s[0] >= 'a' && s[0] <= 'z')
        s[0] = char(s[0] - 'a' + 'A');
    return s + (spam && r.Chance(40) ? "!" : ".");
}

// About ABytes of paragraphs as UTF-8 lines of at most 76 bytes, LF-separated.
QByteArray paragraphs(TMailCorpusRandom &r, int bytes, bool spam, bool unicode)
{
    QByteArray text;
    QByteArray line;
    // The size is checked between sentences, so the result overshoots by up to a sentence. The
    // unfinished line counts too, since it carries over into the next sentence.
    while (text.size() + line.size() < bytes) {
        const QByteArray s = sentence(r, spam, unicode);
        for (const QByteArray &word : s.split(' ')) {
            // The 1 is the joining space: a 68-byte line and a four-letter word would make 73, so
            // the word starts a new line. Words are never split.
            if (!line.isEmpty() && line.size() + 1 + word.size() > 72) {
                text += line + '\n';
                line.clear();
            }
            if (!line.isEmpty())
                line += ' ';
            line += word;
        }
        if (r.Chance(15)) {
            text += line + "\n\n";
            line.clear();
        }
    }
    return text + line + '\n';
}

// Expects bare LF; text that already has CRLF would end up with a doubled CR. The parameter is a
// copy because replace works in place.
QByteArray crlf(QByteArray text)
{
    text.replace("\n", "\r\n");
    return text;
}

// Encodes each LF-separated line on its own and joins them with CRLF, so real line ends stay apart
// from the soft breaks added for length.
QByteArray quotedPrintable(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n')) {
        QByteArray enc;
        int col = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar u = uchar(line[i]);
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A space or tab is encoded only at the end of a line, where transport may strip it.
            if (u > 126 || u == '=' || ((u == ' ' || u == '\t') && last))
                piece = '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
            else
                piece = QByteArray(1, char(u));
            // Stopping at 75 leaves room for the soft break's "=" within the 76-character limit,
            // and a =XX group is never torn apart. This has to run before the dot test below,
            // because it resets col and so exposes dots that start a continuation line.
            if (col + piece.size() > 75) {
                enc += "=\r\n";
                col = 0;
            }
            // A line that starts with "." is encoded: stored sources treat such lines as
            // dot-stuffed, and a lone "." would end the message.
            if (col == 0 && u == '.')
                piece = "=2E";
            enc += piece;
            col += int(piece.size());
        }
        out += enc + "\r\n";
    }
    // Splitting yields one more piece than there are LFs, so the last CRLF is surplus. "a\n" gives
    // "a" and an empty piece, and ends as "a\r\n".
    out.chop(2);
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Two bytes of CRLF per 76 characters is 1/38 of the length; the extra 2 covers a short last
    // line. 100 bytes of data make 136 characters in two lines, 140 bytes in all, within the 141
    // reserved.
    out.reserve(b64.size() + b64.size() / 38 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray randomBytes(TMailCorpusRandom &r, qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    // Each draw supplies eight bytes, lowest first, whatever the machine's byte order. The inner
    // bound trims the tail: 12 bytes take two draws and drop half of the second. Every byte is
    // written, which the uninitialized buffer requires.
    for (qint64 i = 0; i < size; i += 8) {
        const std::uint64_t v = r.Next();
        for (int k = 0; k < 8 && i + k < size; ++k)
            data[i + k] = char(v >> (8 * k));
    }
    return data;
}

// A text body part (headers and body) of the given subtype.
QByteArray textPart(TMailCorpusRandom &r, const char *subtype, int bytes, bool spam,
                    QList<TMailCorpusPart> *leaves = nullptr)
{
    // This one choice governs the vocabulary, the charset and the transfer encoding, which have to
    // agree.
    const bool unicode = r.Chance(40);
    QByteArray body = paragraphs(r, bytes, spam, unicode);
    if (qstrcmp(subtype, "html") == 0) {
        QByteArray html = "<html><body>\n";
        for (const QByteArray &p : body.split('\n'))
            if (!p.isEmpty())
                html += "<p>" + p + (spam ? " <a href=\"http://offers.example.com/x\">click</a>" : "") + "</p>\n";
        body = html + "</body></html>\n";
    }
    // Recorded before transfer encoding, so the leaf holds what a decoder should yield, except
    // that its line ends are LF rather than CRLF.
    if (leaves)
        *leaves += TMailCorpusPart{QByteArray("text/") + subtype, QString(), body};
    QByteArray head = QByteArray("Content-Type: text/") + subtype + "; charset=" + (unicode ? "utf-8" : "us-ascii") + "\r\n";
    if (unicode)
        return head + "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + quotedPrintable(body);
    return head + "Content-Transfer-Encoding: 7bit\r\n\r\n" + crlf(body);
}

// The "=_" in the boundary cannot occur in quoted-printable output, and base64 has no underscore,
// so no encoded body can contain a delimiter by chance. Because of the "=" the header has to quote
// it.
QByteArray boundaryOf(TMailCorpusRandom &r)
{
    return "----=_Part_" + QByteArray::number(qulonglong(r.Next()), 36);
}

// Ends without the blank line that closes a header block: the caller must append a Content-Type
// and that blank line.
QByteArray commonHeaders(TMailCorpusRandom &r, int index, bool spam)
{
    const QByteArray from = spam ? QByteArray("Prize Department") : personName(r);
    const QByteArray fromAddr = spam ? "offers" + QByteArray::number(r.Below(1000)) + "@promo.example.com"
                                     : addressOf(from, r.Below(1000));
    QByteArray h = "From: " + headerText(from, r.Chance(50)) + " <" + fromAddr + ">\r\n";
    QByteArray to = "To: ";
    const int recipients = 1 + r.Below(3);
    for (int i = 0; i < recipients; ++i) {
        const QByteArray n = personName(r);
        // The space after the line break folds the header; without it the next recipient would
        // read as a new header line.
        to += (i ? ",\r\n " : "") + headerText(n, r.Chance(50)) + " <" + addressOf(n, r.Below(1000)) + ">";
    }
    h += to + "\r\n";
    if (r.Chance(30)) {
        const QByteArray n = personName(r);
        h += "Cc: " + headerText(n, true) + " <" + addressOf(n, index) + ">\r\n";
    }
    QByteArray subject;
    const int words = 3 + r.Below(6);
    for (int i = 0; i < words; ++i) {
        if (i)
            subject += ' ';
        subject += spam && r.Chance(50) ? pick(r, kSpamWords) : r.Chance(10) ? pick(r, kUnicodeWords) : pick(r, kWords);
    }
    h += "Subject: " + headerText(subject, r.Chance(50)) + "\r\n";
    static constexpr std::array kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr std::array kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Days stop at 28 so that every month is valid, and the time fields start at 10 so that they
    // have two digits without padding.
    h += QByteArray("Date: ") + pick(r, kDays) + ", " + QByteArray::number(1 + r.Below(28)) + ' ' +
         pick(r, kMonths) + " 2026 " + QByteArray::number(10 + r.Below(14)) + ':' +
         QByteArray::number(10 + r.Below(50)) + ":" + QByteArray::number(10 + r.Below(50)) +
         (r.Chance(50) ? " +0100" : " -0500") + "\r\n";
    // The index keeps IDs distinct within a corpus.
    h += "Message-ID: <" + QByteArray::number(index) + '.' + QByteArray::number(qulonglong(r.Next()), 36) +
         "@mail.example.org>\r\n";
    if (spam)
        h += "X-Mailer: BulkSender 9\r\nPrecedence: bulk\r\n";
    return h + "MIME-Version: 1.0\r\n";
}

QByteArray attachmentPart(TMailCorpusRandom &r, qint64 bytes, int index, QList<TMailCorpusPart> *leaves = nullptr)
{
    const AttachmentKind &kind = kAttachmentKinds[size_t(r.Below(int(kAttachmentKinds.size())))];
    QByteArray name = QByteArray(pick(r, kWords)) + '_' + QByteArray::number(index) + '.' + kind.Extension;
    QByteArray head = QByteArray("Content-Type: ") + kind.Type;
    if (r.Chance(15)) {
        // An RFC 2231 file name with non-ASCII letters.
        name = QByteArray(pick(r, kUnicodeWords)) + '_' + QByteArray::number(index) + '.' + kind.Extension;
        QByteArray encoded;
        // Needs no padding, as "%" (25) and bytes above 127 always have two hex digits.
        // "café_2.pdf" becomes caf%C3%A9_2.pdf, while name itself stays readable for the leaf.
        for (char c : name)
            encoded += uchar(c) > 127 || c == '%' ? '%' + QByteArray::number(uchar(c), 16).toUpper() : QByteArray(1, c);
        head += "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n filename*=UTF-8''" +
                encoded;
    } else {
        head += "; name=\"" + name + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
                name + '"';
    }
    const QByteArray data = randomBytes(r, bytes);
    if (leaves)
        *leaves += TMailCorpusPart{kind.Type, QString::fromUtf8(name), data};
    return head + "\r\n\r\n" + base64Lines(data);
}

} // namespace

TMailCorpusMessage GenerateMailMessage(TMailCorpusRandom &r, int AIndex)
{
    TMailCorpusMessage m;
    m.Spam = r.Chance(20);
    const int roll = r.Below(100);
    // Rolls 0 to 39 give Plain, 40 to 69 Alternative and 70 to 99 Mixed.
    m.Kind = roll < 40 ? TMailCorpusKind::Plain : roll < 70 ? TMailCorpusKind::Alternative : TMailCorpusKind::Mixed;
    QByteArray src = commonHeaders(r, AIndex, m.Spam);
    const int textBytes = 1500 + r.Below(4000);
    switch (m.Kind) {
    case TMailCorpusKind::Plain:
        src += textPart(r, "plain", textBytes, m.Spam, &m.Parts);
        break;
    case TMailCorpusKind::Alternative: {
        const QByteArray b = boundaryOf(r);
        src += "Content-Type: multipart/alternative; boundary=\"" + b + "\"\r\n\r\n";
        // The added CRLF belongs to the delimiter that follows, so the body keeps its own final
        // line end and still matches the recorded leaf. The plain and HTML texts are drawn
        // separately and differ in wording.
        src += "--" + b + "\r\n" + textPart(r, "plain", textBytes, m.Spam, &m.Parts) + "\r\n";
        src += "--" + b + "\r\n" + textPart(r, "html", textBytes, m.Spam, &m.Parts) + "\r\n";
        src += "--" + b + "--\r\n";
        break;
    }
    case TMailCorpusKind::Mixed: {
        const QByteArray b = boundaryOf(r);
        src += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n";
        src += "--" + b + "\r\n" + textPart(r, "plain", textBytes, m.Spam, &m.Parts) + "\r\n";
        m.AttachmentCount = 1 + r.Below(2);
        // No CRLF is added after an attachment because base64Lines already ends with one.
        // Numbering from i + 1 keeps two file names in a message distinct.
        for (int i = 0; i < m.AttachmentCount; ++i)
            src += "--" + b + "\r\n" + attachmentPart(r, 4000 + r.Below(25000), i + 1, &m.Parts);
        src += "--" + b + "--\r\n";
        break;
    }
    }
    m.Source = src;
    return m;
}

// The folder must exist, since opening a file does not create it. Files of the same name are
// overwritten, and a failure throws, leaving the messages written so far without a new label file.
TMailCorpus WriteMailCorpus(const QString &AFolder, int ACount, std::uint64_t ASeed)
{
    TMailCorpus corpus;
    corpus.Folder = AFolder;
    TMailCorpusRandom r(ASeed);
    QByteArray labels;
    for (int i = 0; i < ACount; ++i) {
        const TMailCorpusMessage m = GenerateMailMessage(r, i);
        // Padding to five digits makes name order equal index order up to 100,000 messages: index
        // 7 is 00007.eml.
        const QString name = QStringLiteral("%1.eml").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(AFolder + u'/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(m.Source) != m.Source.size())
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
        corpus.Files += f.fileName();
        corpus.TotalBytes += m.Source.size();
        corpus.SpamCount += m.Spam ? 1 : 0;
        labels += name.toLatin1() + (m.Spam ? " spam\n" : " ham\n");
    }
    corpus.LabelFile = AFolder + QStringLiteral("/labels.txt");
    QFile f(corpus.LabelFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(labels) != labels.size())
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    return corpus;
}

// 57 raw bytes become 76 characters plus CRLF, hence 57/78. For 10,000,000 bytes with 5,000
// already used, each attachment gets 1,826,009 raw bytes. Part headers and delimiters come on top,
// so the result lands slightly above ABytes, which must exceed the headers and text part or the
// attachment size turns negative.
QByteArray GenerateLargeMailMessage(std::uint64_t ASeed, qint64 ABytes)
{
    TMailCorpusRandom r(ASeed);
    const QByteArray b = boundaryOf(r);
    QByteArray src = commonHeaders(r, 0, false);
    src += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    src += "--" + b + "\r\n" + textPart(r, "plain", 4000, false) + "\r\n";
    // Base64 grows the content by 4/3 plus line ends: four attachments fill the rest.
    const qint64 each = (ABytes - src.size()) * 57 / 78 / 4;
    for (int i = 0; i < 4; ++i)
        src += "--" + b + "\r\n" + attachmentPart(r, each, i + 1);
    return src + "--" + b + "--\r\n";
}

QByteArray GenerateEncodedRecipientsHeader(std::uint64_t ASeed, int ACount)
{
    TMailCorpusRandom r(ASeed);
    QByteArray h = "To: ";
    h.reserve(qsizetype(ACount) * 70);
    for (int i = 0; i < ACount; ++i) {
        const QByteArray name = QByteArray(pick(r, kUnicodeWords)) + ' ' + pick(r, kLastNames);
        h += (i ? ",\r\n " : "") + headerText(name, i % 2 == 1) + " <user" + QByteArray::number(i) + "@example.org>";
    }
    return h + "\r\n";
}
