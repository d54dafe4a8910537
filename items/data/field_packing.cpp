#include "items/data/field_packing.h"

#include "app/utils/text_utils.h"

#include <algorithm>

namespace {

constexpr int IdDigits = 8;
constexpr int LengthDigits = 4;
constexpr int RecordHead = IdDigits + LengthDigits;

void AppendHex(QByteArray &Out, quint32 Value, int Digits)
{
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
    QString text = Value.left(MaxPackedValueLength);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxPackedValueLength) {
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
