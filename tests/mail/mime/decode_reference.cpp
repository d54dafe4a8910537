#include "decode_reference.h"

#include "mail/mime/charsets.h"
#include "mail/mime/coders.h"
#include "mail/mime/header_coder.h"

#include "app/core/ansi.h"

#include <vector>

QString ReferenceDecodeEncodedWords(const QString &header, const QString &defaultCharSet)
{
    if (header.isEmpty())
        return {};
    QString r = header;
    qsizetype cursor = 0;
    qsizetype lastEnd = 0;
    bool flag = false;
    // The joints taken out to join the data of the word at hand, put back when it does not decode.
    std::vector<std::pair<qsizetype, QString>> joints;
    qsizetype jointWord = -1; // where the word of those joints starts
    qsizetype runEnd = -1;    // the last character of its run, once joined
    const auto restoreJoints = [&](qsizetype &end) {
        for (auto j = joints.rbegin(); j != joints.rend(); ++j) {
            r.insert(j->first, j->second);
            end += j->second.size();
        }
        joints.clear();
        jointWord = -1;
    };
    const auto gap = [](QChar c) { return c == u'\t' || c == u' ' || c == u'\'' || c == u'"'; };
    while (cursor < r.size()) {
        qsizetype ws = cursor;
        while (ws < r.size() && gap(r[ws]))
            ++ws;
        if (ws >= r.size())
            break;
        const bool opens = r.mid(ws, 2) == u"=?";
        qsizetype wordEnd;
        if (opens) {
            const qsizetype q = r.indexOf(u'?', ws + 2);
            const qsizetype t = q < 0 ? -1 : r.indexOf(u"?=", q + 3);
            wordEnd = t < 0 ? r.size() - 1 : t + 1;
        } else {
            qsizetype e = ws;
            while (e < r.size() && r[e] != u' ' && r[e] != u'\t')
                ++e;
            const qsizetype h = r.indexOf(u"=?", ws + 1);
            if (h >= 0 && h < e)
                e = h;
            wordEnd = e - 1;
        }
        qsizetype q = -1, e2 = -1, t = -1;
        if (opens) {
            q = r.indexOf(u'?', ws + 2);
            if (q >= 0 && q <= wordEnd) {
                e2 = r.indexOf(u'?', q + 1);
                if (e2 >= 0 && e2 <= wordEnd) {
                    t = r.indexOf(u"?=", e2 + 1);
                    if (t >= 0 && t + 1 > wordEnd)
                        t = -1;
                }
            }
        }
        if (opens && ws == jointWord) {
            // A joined word ends where the last word of its run ended: read again, its data may
            // hold a "?=" of its own (after an encoding name of two letters, say).
            e2 = r.indexOf(u'?', q + 1);
            t = runEnd - 1;
        }
        if (t < 0) {
            cursor = wordEnd + 1;
            flag = false;
            continue;
        }
        wordEnd = t + 1;
        const QString charset = r.mid(ws + 2, q - ws - 2);
        const QString encoding = r.mid(q + 1, e2 - q - 1);
        const QString joint = QStringLiteral("?= =?") + charset + u'?' + encoding + u'?';
        // One deliberate difference from the old steps: the joint must follow the word directly.
        // They also deleted a look-alike one or two characters further on, losing that text.
        if (r.indexOf(u'=' + joint, ws) < 0 && r.mid(wordEnd - 1, joint.size()) == joint) {
            joints.emplace_back(wordEnd - 1, joint);
            jointWord = ws;
            r.remove(wordEnd - 1, joint.size());
            const qsizetype next = r.indexOf(u"?=", wordEnd - 1);
            // A run whose last word never ends: the joined text stays as it stands, however it
            // reads again.
            if (next < 0)
                break;
            runEnd = next + 1;
            cursor = lastEnd;
            continue;
        }
        const QString data = r.mid(e2 + 1, t - e2 - 1);
        QByteArray bytes;
        bool ok = true;
        const QString kind = encoding.toUpper();
        if (kind == u"Q") {
            for (qsizetype i = 0; i < data.size(); ++i) {
                if (data[i] == u'_') {
                    bytes += ' ';
                } else if (data[i] == u'=' && i + 2 < data.size()) {
                    const int hi = HexDigitValue(data[i + 1].unicode());
                    const int lo = HexDigitValue(data[i + 2].unicode());
                    bytes += hi >= 0 && lo >= 0 ? char(hi * 16 + lo) : ' ';
                    i += 2;
                } else {
                    bytes += data[i].unicode() < 256 ? char(data[i].unicode()) : '?';
                }
            }
        } else if (kind == u"B") {
            // Base64 or nothing: up to two "=" at the end, a length that whole characters make.
            const QString alphabet =
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
            QString body = data;
            for (int pad = 0; pad < 2 && body.endsWith(u'='); ++pad)
                body.chop(1);
            ok = body.size() % 4 != 1;
            QString bits;
            for (const QChar c : body) {
                const qsizetype v = alphabet.indexOf(c);
                ok = ok && v >= 0;
                for (int k = 5; k >= 0; --k)
                    bits += (v >> k) & 1 ? u'1' : u'0';
            }
            for (qsizetype i = 0; ok && i + 8 <= bits.size(); i += 8)
                bytes += char(bits.mid(i, 8).toInt(nullptr, 2));
        } else if (kind == u"8") {
            bytes = NarrowToRawBytes(data);
        } else {
            ok = false;
        }
        QString text;
        if (ok && CharSetBytesToTextExact(charset, bytes, text)) {
            const qsizetype from = flag ? lastEnd : ws;
            r.replace(from, wordEnd + 1 - from, text);
            cursor = lastEnd = from + text.size();
        } else {
            restoreJoints(wordEnd);
            cursor = lastEnd = wordEnd + 1;
        }
        joints.clear();
        jointWord = -1;
        flag = true;
    }
    if (r == header && !defaultCharSet.isEmpty()) {
        QString text;
        CharSetBytesToText(defaultCharSet, ToAnsi(header), text);
        if (!text.isEmpty())
            r = text;
    }
    return r;
}
