/*
 * Checks the packed text format for field values, in which each record is eight hex digits of id,
 * four hex digits of byte length and then the UTF-8 text. Values are packed and read back, with
 * the exact bytes compared in between. Further cases cover values over the length limit, text
 * divided over two columns and damaged input.
 */
#include "items/data/field_packing.h"

#include <gtest/gtest.h>

TEST(FieldPacking, RecordsHaveHexIdAndByteLength)
{
    struct Case
    {
        std::vector<TPackedValue> Values;
        QByteArray Packed;
    };
    // The length counts bytes, not characters: "é€" takes 2 + 3 = 5, and id 10001 is 2711 in hex.
    // The last record is a literal of its own because a \x escape would swallow the hex digits
    // after it.
    const Case cases[] = {
        {{}, ""},
        {{{1, "abc"}}, "000000010003abc"},
        {{{15, "29342"}}, "0000000F000529342"},
        {{{10001, QString::fromUtf8("é€")}, {2, ""}},
         "00002711000"
         "5\xC3\xA9\xE2\x82\xAC"
         "000000020000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PackFieldValues(c.Values), c.Packed);
        EXPECT_EQ(UnpackFieldValues(c.Packed, QByteArray()), c.Values) << c.Packed.constData();
    }
}

TEST(FieldPacking, LongValuesAreCutToWholeCharactersWithinTheByteLimit)
{
    struct Case
    {
        const char *Name;
        QString Value;
        int Bytes;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Four hex digits end at FFFF, or 65535. Two-byte characters fit 32767 times (65534 bytes) and
    // four-byte ones 16383 times (65532). In the last case one byte is left over, too little for
    // the emoji, so both its surrogates must go.
    const Case cases[] = {
        {"single-byte", QString(70000, u'a'), 65535},
        {"two-byte", QString(40000, QChar(0xE9)), 65534},
        {"three-byte", QString(30000, QChar(0x20AC)), 65535},
        {"surrogate pairs", emoji.repeated(20000), 65532},
        {"pair at the character limit", QString(65534, u'a') + emoji, 65534},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TPackedValue> values = {{20000, c.Value}, {3, "next"}};
        const QByteArray packed = PackFieldValues(values);
        EXPECT_EQ(packed.mid(8, 4), QByteArray::number(c.Bytes, 16).toUpper().rightJustified(4, '0'));
        const auto back = UnpackFieldValues(packed, QByteArray());
        ASSERT_EQ(back.size(), 2u);
        EXPECT_TRUE(c.Value.startsWith(back[0].Value));
        EXPECT_EQ(back[0].Value.toUtf8().size(), c.Bytes);
        EXPECT_FALSE(back[0].Value.contains(QChar::ReplacementCharacter));
        // The second record is found only if the written length matches the bytes really kept.
        EXPECT_EQ(back[1], (TPackedValue{3, "next"}));
    }
}

TEST(FieldPacking, SplitAtTheColumnWidthReadsBackWhole)
{
    // 2999 bytes of records, then a two-byte character that the split at 3000 cuts in half.
    const std::vector<TPackedValue> values = {{1, QString(2973, u'x')},
                                              {2, QString::fromUtf8("ab\xC3\xA9z")}};
    // The first record takes 12 + 2973 = 2985 bytes and the second 12 + 5 = 17. The columns must
    // therefore be joined as bytes before UTF-8 is decoded.
    const QByteArray packed = PackFieldValues(values);
    ASSERT_EQ(packed.size(), 3002);
    const TFieldsDataColumns columns = SplitPackedFields(packed, ContactFieldsDataWidth);
    EXPECT_EQ(columns.FieldsData.size(), 3000);
    EXPECT_EQ(columns.FieldsData2, "\xA9z");
    EXPECT_EQ(UnpackFieldValues(columns.FieldsData, columns.FieldsData2), values);

    const TFieldsDataColumns short_ = SplitPackedFields("000000010003abc", ToDoFieldsDataWidth);
    EXPECT_EQ(short_.FieldsData, "000000010003abc");
    EXPECT_TRUE(short_.FieldsData2.isEmpty());
}

TEST(FieldPacking, DamagedTextReadsAsFarAsItGoes)
{
    struct Case
    {
        const char *Name;
        QByteArray Packed;
        std::vector<TPackedValue> Values;
    };
    // Reading does not reject damage: G counts as digit 0, so 1G gives 16; a length of 9 with
    // three bytes left yields those three; and an incomplete head still yields one empty record
    // with id 0.
    const Case cases[] = {
        {"lower-case hex", "0000000a0002hi", {{10, "hi"}}},
        {"non-hex digits read as 0", "0000001G0001x", {{16, "x"}}},
        {"record past the end", "000000050009abc", {{5, "abc"}}},
        {"head cut short", "0000000", {{0, ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnpackFieldValues(c.Packed, QByteArray()), c.Values) << c.Name;
}
