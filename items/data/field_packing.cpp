/*
 * Translates between an item's value lists, held by position, and the byte records stored for
 * them, in two layers. The lower layer handles ids, lengths and bytes; the upper one matches
 * records to slots and sends each value through the codec branch for its field. Writing runs from
 * lists to records, and the result is then split by column width; reading joins the columns,
 * parses the records, and finds their slots by id. No state is kept between calls, but a codec
 * function must be set for each branch the slots can reach.
 */
#include "items/data/field_packing.h"

#include "app/utils/text_utils.h"

#include <algorithm>

namespace {

constexpr int IdDigits = 8;
constexpr int LengthDigits = 4;
constexpr int RecordHead = IdDigits + LengthDigits;

void AppendHex(QByteArray &Out, quint32 Value, int Digits)
{
    // Padding never shortens, so a value needing more than Digits digits would shift everything
    // after it; the cut in PackedValueBytes keeps lengths within four.
    Out.append(QByteArray::number(Value, 16).toUpper().rightJustified(Digits, '0'));
}

// Two digits at a time, high first; what is no hex digit (or missing at the end) counts as 0.
quint32 ReadHex(const QByteArray &Data, qsizetype Pos, int Digits)
{
    return quint32(HexPairsToInt(Data.mid(Pos, Digits)));
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QByteArray PackedValueBytes(const QString &Value)
{
    QStringView text = QStringView(Value).left(MaxPackedValueLength);
    // The cut can fall between the halves of a surrogate pair, and a lone half has no valid UTF-8
    // form.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxPackedValueLength) {
        // Steps back to the first byte of the character that straddles the limit. With 40000
        // two-byte characters, byte 65535 is a second half, so the cut moves to 65534 and 32767
        // characters remain.
        qsizetype cut = MaxPackedValueLength;
        while (cut > 0 && IsUtf8Continuation(bytes[cut]))
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

QByteArray PackFieldValues(const std::vector<TPackedValue> &Values)
{
    QByteArray packed;
    for (const TPackedValue &value : Values) {
        const QByteArray bytes = PackedValueBytes(value.Value);
        // Id 26 with the value "ab" becomes 0000001A0002ab; a negative id wraps to eight digits
        // and is cast back on reading.
        AppendHex(packed, quint32(value.idField), IdDigits);
        AppendHex(packed, quint32(bytes.size()), LengthDigits);
        packed.append(bytes);
    }
    return packed;
}

std::vector<TPackedValue> UnpackFieldValues(const QByteArray &FieldsData, const QByteArray &FieldsData2)
{
    const QByteArray data = FieldsData + FieldsData2;
    std::vector<TPackedValue> values;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype length = ReadHex(data, pos + IdDigits, LengthDigits);
        const auto id = static_cast<qint32>(ReadHex(data, pos, IdDigits));
        // Both clamps matter for cut-off data: with 14 bytes and a length of 5, start is 12 and 2
        // bytes are taken. The position still advances by the full 17, which ends the loop.
        const qsizetype start = std::min(pos + RecordHead, data.size());
        const qsizetype taken = std::min(length, data.size() - start);
        values.push_back({id, QString::fromUtf8(data.constData() + start, taken)});
        pos += RecordHead + length;
    }
    return values;
}

TFieldsDataColumns SplitPackedFields(const QByteArray &Packed, int Width)
{
    return {Packed.left(Width), Packed.size() > Width ? Packed.mid(Width) : QByteArray()};
}

QByteArray PackItemFields(const std::vector<TPackedFieldSlot> &Slots, qsizetype Count,
                          const QStringList &Fields, const QStringList &FieldsHTML,
                          const TFieldValueCodec &Codec)
{
    std::vector<TPackedValue> values;
    for (qsizetype i = 0; i < std::min<qsizetype>(Count, qsizetype(Slots.size())); ++i) {
        const QString html = FieldsHTML.value(i);
        // The HTML list decides for masked fields too, although their stored text comes from
        // Fields.
        if (html.isEmpty())
            continue;
        const TPackedFieldSlot &slot = Slots[size_t(i)];
        QString text;
        if (slot.Masked)
            text = Fields.value(i);
        else if (slot.FieldType == ftDate && Codec.DatesAsDayNumbers)
            text = QString::number(qint64(Codec.TextToDate(html)));
        else
            text = Codec.URLsToLinkIDs(html).left(MaxPackedValueLength);
        values.push_back({slot.idField, text});
    }
    return PackFieldValues(values);
}

void UnpackItemFields(const std::vector<TPackedFieldSlot> &Slots, qsizetype EnabledCount,
                      const QByteArray &FieldsData, const QByteArray &FieldsData2, QStringList &Fields,
                      QStringList &FieldsHTML, const TFieldValueCodec &Codec)
{
    const std::vector<TPackedValue> records = UnpackFieldValues(FieldsData, FieldsData2);
    // Each record's slot first, so that the value lists grow once to the furthest of them.
    std::vector<qsizetype> positions(records.size(), -1);
    qsizetype needed = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        const auto found = std::find_if(Slots.begin(), Slots.end(), [&](const TPackedFieldSlot &s) {
            return s.idField == records[r].idField;
        });
        const qsizetype index = found - Slots.begin();
        // Only the first slot with the id counts.
        if (found == Slots.end() || index >= EnabledCount)
            continue;
        positions[r] = index;
        needed = std::max(needed, index + 1);
    }
    // Stored values seldom need markup. Into empty lists, the tag texts are written to a list of
    // their own only from the first that differs from its plain value; until then, and to the end
    // when none does, they share the plain list, which saves a list per item loaded.
    bool shared = Fields.isEmpty() && FieldsHTML.isEmpty();
    if (!shared && FieldsHTML.size() < needed)
        FieldsHTML.resize(needed);
    // Lists only grow, so in lists that were already filled, positions without a record keep their
    // old text.
    if (Fields.size() < needed)
        Fields.resize(needed);
    for (size_t r = 0; r < records.size(); ++r) {
        const qsizetype index = positions[r];
        if (index < 0)
            continue;
        const TPackedFieldSlot &slot = Slots[size_t(index)];
        const QString &value = records[r].Value;
        QString html, plain;
        if (slot.Masked) {
            plain = value;
            html = Codec.PlainTextToHTML(plain);
        } else if (slot.FieldType == ftDate && Codec.DatesAsDayNumbers) {
            const qint64 day = value.toLongLong();
            // Day 0 stands for no date, and text that is not a number also reads as 0.
            html = day == 0 ? QString() : Codec.DateToText(double(day));
            plain = html;
        } else {
            html = value;
            plain = Codec.TagTextToPlainText(html);
        }
        if (shared && html != plain) {
            // Every value written so far had equal forms, so the plain list is a correct start for
            // the tag texts.
            FieldsHTML = Fields;
            shared = false;
        }
        if (!shared)
            FieldsHTML[index] = html;
        // When an id occurs twice, the later record wins.
        Fields[index] = plain;
    }
    if (shared)
        FieldsHTML = Fields;
}
