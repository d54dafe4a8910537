#pragma once

// The packed field text: the values of the fields of one contact, contact group, event, to-do or
// password entry in one byte string, split over a text column of fixed width (FieldsData) and a text blob
// that takes the rest (FieldsData2).
//
// Each record is the field id as 8 upper-case hex digits, the value's length in bytes as 4 hex
// digits, then the value in UTF-8; records follow each other with nothing in between. The split
// between the two columns is by byte position only, so it may fall inside a record or inside a
// UTF-8 sequence: always join both columns before reading.
//
// Lengths count bytes, never characters: a value is cut so that its UTF-8 form fits 4 hex digits
// (at a character boundary), otherwise a long value of multi-byte characters would overflow its
// length field and corrupt every record after it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Widths of FieldsData, by kind.
inline constexpr int ContactFieldsDataWidth = 3000;
inline constexpr int PassEntryFieldsDataWidth = 2000;
inline constexpr int ToDoFieldsDataWidth = 1000;
inline constexpr int EventFieldsDataWidth = 1000;

// The largest value a record can hold, in bytes; also the character limit a value is cut to first.
inline constexpr int MaxPackedValueLength = 0xFFFF;

struct TPackedValue
{
    qint32 idField = 0;
    QString Value;
    bool operator==(const TPackedValue &) const = default;
};

// The UTF-8 bytes a record holds for Value: its first 65535 characters, then cut back to whole
// characters within 65535 bytes.
QByteArray PackedValueBytes(const QString &Value);

// The packed text of Values, in their order (empty for no values).
QByteArray PackFieldValues(const std::vector<TPackedValue> &Values);

// The records of the joined columns, in stored order. Damaged text is read as far as it goes: a
// hex digit that is none reads as 0 and a record running past the end takes the bytes left.
std::vector<TPackedValue> UnpackFieldValues(const QByteArray &FieldsData, const QByteArray &FieldsData2);

struct TFieldsDataColumns
{
    QByteArray FieldsData;
    QByteArray FieldsData2;
};

// Splits Packed after its first Width bytes.
TFieldsDataColumns SplitPackedFields(const QByteArray &Packed, int Width);

// The stored type of a field definition.
enum TFieldType : quint8 {
    ftText,
    ftDate,
    ftComboBox,
    ftYesNo,
    ftCheckBox,
    ftPhone,
    ftInternet,
    ftAddress,
    ftCheckList
};

// One field definition as packing sees it, at its position in the definition list.
struct TPackedFieldSlot
{
    qint32 idField = 0;
    TFieldType FieldType = ftText;
    // A masked field of a password entry: its plain value is stored as it is.
    bool Masked = false;
};

// What turns values into stored text and back; the item kinds fill it from their own helpers.
struct TFieldValueCodec
{
    // Dates are stored as day numbers; password entries store every value as text.
    bool DatesAsDayNumbers = true;
    std::function<QString(const QString &)> URLsToLinkIDs;
    std::function<double(const QString &)> TextToDate;
    std::function<QString(double)> DateToText;
    std::function<QString(const QString &)> TagTextToPlainText;
    std::function<QString(const QString &)> PlainTextToHTML;
};

// The packed text of the first Count definitions of Slots (the enabled ones, or all of them for
// to-dos), from the item's value lists by position; a position without an HTML value is skipped.
QByteArray PackItemFields(const std::vector<TPackedFieldSlot> &Slots, qsizetype Count,
                          const QStringList &Fields, const QStringList &FieldsHTML,
                          const TFieldValueCodec &Codec);
// Fills Fields and FieldsHTML by position from the stored columns. Records of ids that match no
// definition, or a definition at EnabledCount or beyond, are dropped.
void UnpackItemFields(const std::vector<TPackedFieldSlot> &Slots, qsizetype EnabledCount,
                      const QByteArray &FieldsData, const QByteArray &FieldsData2, QStringList &Fields,
                      QStringList &FieldsHTML, const TFieldValueCodec &Codec);
