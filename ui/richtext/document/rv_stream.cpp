/*
 * Moves rich text between documents, either directly or through a byte stream made of a marker, a
 * version, the style tables and an RTF body. The numbers in the body index the tables sent with
 * it, so loading puts the tables in place before it reads the body. InsertRVFFromStream loads into
 * a scratch document and passes that to InsertDocument, which translates the style numbers into
 * those of the target and restyles what it inserted.
 */
#include "ui/richtext/document/rv_document.h"

#include "ui/richtext/document/rv_rtf.h"

#include <QDataStream>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QSet>
#include <QUrl>

namespace {

// "QRVLRVF" then a version: readers refuse other versions instead of guessing at them.
const QByteArray StreamMagic = QByteArrayLiteral("QRVLRVF");
// Has to change whenever the fields after it change in order or form, since readStream checks
// nothing else before it parses them.
constexpr quint32 StreamVersion = 1;

} // namespace

void InsertDocument(TRVDocument &Doc, QTextCursor &Cursor, const TRVDocument &Source)
{
    // From the source's style numbers to the target's. If source style 2 looks like target style
    // 5, the map holds 2 -> 5 and nothing is added; equal styles within the source end up on one
    // number.
    QHash<int, int> textMap, paraMap;
    for (int i = 0; i < Source.Style().TextStyles.size(); ++i) {
        const TFontInfo &f = Source.Style().TextStyles.at(i);
        int no = Doc.Style().TextStyles.FindSuchStyle(f);
        if (no < 0) {
            Doc.Style().TextStyles.append(f);
            no = int(Doc.Style().TextStyles.size()) - 1;
        }
        textMap.insert(i, no);
    }
    for (int i = 0; i < Source.Style().ParaStyles.size(); ++i)
        paraMap.insert(i, Doc.Style().ParaStyles.FindOrAdd(Source.Style().ParaStyles.at(i)));
    QHash<int, int> listMap;
    for (int i = 0; i < Source.Style().ListStyles.size(); ++i) {
        const TRVListInfo &l = Source.Style().ListStyles.at(i);
        int no = Doc.Style().ListStyles.FindSuchStyle(l);
        if (no < 0) {
            Doc.Style().ListStyles.append(l);
            no = int(Doc.Style().ListStyles.size()) - 1;
        }
        listMap.insert(i, no);
    }
    QSet<QTextList *> renumbered;

    // Opened after the tables are merged: undo takes back the text but not added styles, so the
    // numbers are still valid on redo.
    TRVUndoGroup group(Cursor);
    Cursor.removeSelectedText();
    // The list of the paragraph inserted into is the target's own and keeps its number.
    if (QTextList *own = Cursor.block().textList())
        renumbered.insert(own);
    const int start = Cursor.position();
    // Counted after the selection is gone, so the difference is the inserted length alone: with
    // start 10 and a count going from 50 to 57, end is 17.
    const int before = Doc.Document()->characterCount();
    Cursor.insertFragment(QTextDocumentFragment(Source.Document()));
    const int end = start + Doc.Document()->characterCount() - before;

    QTextDocument *doc = Doc.Document();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextCursor bc(b);
        Doc.SetParaNo(bc, paraMap.value(b.blockFormat().intProperty(rvpParaNo), 0));
        if (QTextList *list = b.textList(); list && !renumbered.contains(list)) {
            // Lists came with the source's list style numbers.
            renumbered.insert(list);
            // Done once per list, not per paragraph: with 0 -> 2 in the map, a second pass would
            // look up 2 as if it were still a source number.
            QTextListFormat lf = list->format();
            lf.setProperty(rvpListNo, listMap.value(lf.intProperty(rvpListNo), -1));
            list->setFormat(lf);
        }
        QList<std::pair<int, QTextCharFormat>> objects;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Neighbouring text of equal format can share a fragment with the inserted text, so
            // fragments are clipped to the inserted range. With a range of 10 to 17, a fragment
            // from 6 to 20 is restyled from 10 to 17 only.
            if (frag.position() + frag.length() <= start || frag.position() >= end)
                continue;
            QTextCharFormat f = frag.charFormat();
            const int s = qMax(start, frag.position()), e = qMin(end, frag.position() + frag.length());
            if (f.isImageFormat()) {
                QTextCursor c(doc);
                c.setPosition(s);
                c.setPosition(e, QTextCursor::KeepAnchor);
                // A fresh resource name: the source numbered its pictures on its own.
                QTextImageFormat img = f.toImageFormat();
                const QString name = QStringLiteral("qrvl-picture:") + QString::number(++Doc.m_pictureCount);
                // The bytes travel in the format's own properties, so the picture can be
                // registered here without going back to the source's resources.
                Doc.addPictureResource(name, img.property(rvpPictureData).toByteArray(),
                                       img.property(rvpPictureFormat).toByteArray());
                img.setName(name);
                c.setCharFormat(img);
                continue;
            }
            // Other objects, such as check boxes, have no text style to translate and keep the
            // format they came with.
            if (f.objectType() != QTextFormat::NoObject)
                continue;
            Doc.SetRunStyle(s, e, f, textMap.value(f.intProperty(rvpStyleNo), 0));
        }
    }
}

QByteArray SaveRVFToStream(const TRVDocument &Doc, bool SelectionOnly, const QTextCursor *Selection)
{
    TRVRTFWriteOptions options;
    options.NativeStyleNumbers = true;
    QByteArray body;
    // Without a cursor the whole document is written, even when SelectionOnly is set.
    if (SelectionOnly && Selection) {
        // The part starts with the full tables of Doc, so the numbers carried by the selected text
        // still point at the same styles.
        TRVDocument part(Doc.Style());
        QTextCursor c(part.Document());
        part.Document()->clear();
        c.insertFragment(Selection->selection());
        body = SaveRTFToStream(part, options);
    } else {
        body = SaveRTFToStream(Doc, options);
    }
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Pinned here and in readStream to the same value, so that programs built with different Qt
    // releases agree on the encoding.
    s.setVersion(QDataStream::Qt_6_4);
    // Raw, without a length in front, because readStream compares the first bytes directly.
    s.writeRawData(StreamMagic.constData(), int(StreamMagic.size()));
    s << StreamVersion << Doc.Style() << body;
    return out;
}

namespace {

bool readStream(const QByteArray &Stream, TRVStyle &style, QByteArray &body)
{
    if (!Stream.startsWith(StreamMagic))
        return false;
    QDataStream s(Stream.mid(StreamMagic.size()));
    s.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    s >> version;
    // A stream that ends before the version leaves it 0 and is refused here as well.
    if (version != StreamVersion)
        return false;
    s >> style >> body;
    // Truncated tables or body show up only in the status. The outputs may be partly filled by
    // then, so a caller must drop them on false.
    return s.status() == QDataStream::Ok;
}

} // namespace

bool LoadRVFFromStream(TRVDocument &Doc, const QByteArray &Stream)
{
    // Read into locals first, so a stream refused by readStream leaves Doc as it was.
    TRVStyle style;
    QByteArray body;
    if (!readStream(Stream, style, body))
        return false;
    TRVRTFReadOptions options;
    options.NativeStyleNumbers = true;
    Doc.Style() = style;
    const TRVRTFReadResult result = LoadRTFFromStream(Doc, body, options);
    // A damaged body still counts as loaded, with as much content as the reader could make out.
    return result == rvrtfOK || result == rvrtfDamaged;
}

bool InsertRVFFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &Stream)
{
    // A stream that fails to load stops at the scratch document: Doc gets no text, no styles and
    // no undo step.
    TRVDocument scratch;
    if (!LoadRVFFromStream(scratch, Stream))
        return false;
    InsertDocument(Doc, Cursor, scratch);
    return true;
}
