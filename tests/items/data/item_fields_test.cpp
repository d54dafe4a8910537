/*
 * Packs the fields of an item into one record text and reads them back into two parallel lists,
 * plain and HTML. A slot list maps each list position to a field id, a value type and a masked
 * flag, and the count passed with it says how many leading slots are enabled. The codec supplies
 * the conversions for links, dates and markup, so the tests can set them without the rest of the
 * program.
 */
#include "items/data/field_packing.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/html_text.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Day zero of TDateTime; 1.5.1980 is day 29342 counted from here.
const QDate DayZero(1899, 12, 30);

// Item links travel as "qrvl:<n>" in memory and as "{link:<n>}" when stored, in this test's codec.
TFieldValueCodec Codec(bool DatesAsDayNumbers)
{
    TFieldValueCodec codec;
    codec.DatesAsDayNumbers = DatesAsDayNumbers;
    // Only the prefix is exchanged, so "qrvl:42" becomes "{link:42". Nothing in this codec turns
    // it back, which is why the texts read below still contain "{link:".
    codec.URLsToLinkIDs = [](const QString &Text) {
        QString out = Text;
        return out.replace(QStringLiteral("qrvl:"), QStringLiteral("{link:"));
    };
    // Text that is no date gives 0, the same number as DayZero itself, so 0 has to stand for "no
    // date" on reading.
    codec.TextToDate = [](const QString &Text) {
        const QDate date = QDate::fromString(Text, QStringLiteral("d.M.yyyy"));
        return date.isValid() ? double(DayZero.daysTo(date)) : 0.0;
    };
    codec.DateToText = [](double Day) {
        return DayZero.addDays(qint64(Day)).toString(QStringLiteral("d.M.yyyy"));
    };
    codec.TagTextToPlainText = TagTextToPlainText;
    codec.PlainTextToHTML = PlainTextToHTML;
    return codec;
}

const std::vector<TPackedFieldSlot> ContactSlots = {
    {1, ftText, false}, {15, ftDate, false}, {10001, ftText, false}, {99, ftText, false}};

} // namespace

TEST(ItemFields, ContactValuesPackAndReadBack)
{
    const QStringList html = {"<b>Ann</b>", "1.5.1980", "", "see qrvl:42"};
    const QStringList plain = {"Ann", "1.5.1980", "", "see qrvl:42"};
    // The HTML form is what gets stored, and the plain "Ann" is derived from it on reading. The
    // empty third value writes no record, and records follow slot order, not id order.
    const QByteArray packed = PackItemFields(ContactSlots, 4, plain, html, Codec(true));
    EXPECT_EQ(packed, "00000001000A<b>Ann</b>"
                      "0000000F000529342"
                      "00000063000Csee {link:42");
    QStringList fields, fieldsHTML;
    UnpackItemFields(ContactSlots, 4, packed, QByteArray(), fields, fieldsHTML, Codec(true));
    EXPECT_EQ(fieldsHTML, (QStringList{"<b>Ann</b>", "1.5.1980", "", "see {link:42"}));
    EXPECT_EQ(fields, (QStringList{"Ann", "1.5.1980", "", "see {link:42"}));
}

TEST(ItemFields, EmptyItemAndUnreadableDate)
{
    QStringList fields, fieldsHTML;
    // No values give no text, and reading that leaves both lists empty instead of filling them
    // with four blanks.
    EXPECT_TRUE(PackItemFields(ContactSlots, 4, {}, {}, Codec(true)).isEmpty());
    UnpackItemFields(ContactSlots, 4, {}, {}, fields, fieldsHTML, Codec(true));
    EXPECT_TRUE(fields.isEmpty() && fieldsHTML.isEmpty());

    // "sometime" converts to day 0 and is stored as the one byte "0", which reads back as an empty
    // string. The lists then reach only as far as the last record found, two entries here.
    const QByteArray packed = PackItemFields(ContactSlots, 4, {}, {"", "sometime"}, Codec(true));
    EXPECT_EQ(packed, "0000000F00010");
    UnpackItemFields(ContactSlots, 4, packed, {}, fields, fieldsHTML, Codec(true));
    EXPECT_EQ(fieldsHTML, (QStringList{"", ""}));
}

TEST(ItemFields, DisabledFieldIsDroppedOnTheNextStore)
{
    const QByteArray stored = PackItemFields(ContactSlots, 4, {}, {"a", "", "custom", "note"}, Codec(true));
    // The user has since hidden field 10001: it now lies behind the enabled part.
    const std::vector<TPackedFieldSlot> now = {ContactSlots[0], ContactSlots[1], ContactSlots[3],
                                               ContactSlots[2]};
    QStringList fields, fieldsHTML;
    // With three enabled slots, the record of field 10001 matches none of them and is skipped,
    // while field 99 moves from position 3 to 2. Packing these lists again therefore loses
    // "custom" for good.
    UnpackItemFields(now, 3, stored, {}, fields, fieldsHTML, Codec(true));
    EXPECT_EQ(fieldsHTML, (QStringList{"a", "", "note"}));
    EXPECT_EQ(PackItemFields(now, 3, fields, fieldsHTML, Codec(true)), "000000010001a"
                                                                       "000000630004note");
}

TEST(ItemFields, MaskedValuesAreStoredPlain)
{
    // The true flag marks 801 as masked: its plain text is stored, and the HTML is made from it on
    // reading, so < and & survive as typed. Ids 801 and 802 are 321 and 322 in hex.
    const std::vector<TPackedFieldSlot> entryFields = {{801, ftText, true}, {802, ftDate, false}};
    const QStringList plain = {"p<ss&word", "1.5.1980"};
    const QStringList html = {"p&lt;ss&amp;word", "1.5.1980"};
    // With day numbers off, the date is stored as its eight characters.
    const QByteArray packed = PackItemFields(entryFields, 2, plain, html, Codec(false));
    EXPECT_EQ(packed, "000003210009p<ss&word"
                      "0000032200081.5.1980");
    QStringList fields, fieldsHTML;
    UnpackItemFields(entryFields, 2, packed, {}, fields, fieldsHTML, Codec(false));
    EXPECT_EQ(fields[0], "p<ss&word");
    EXPECT_EQ(fieldsHTML[0], PlainTextToHTML("p<ss&word"));
    EXPECT_EQ(fieldsHTML[1], "1.5.1980");
}

// Stored tag texts that equal their plain values share the plain list until one differs. Read
// with the slots in reverse order (the records then fill the lists from the back), each case
// marks up another value, or none: every position must read back as it was stored.
TEST(ItemFields, TagTextsReadBackWhereverTheFirstMarkupLies)
{
    const QStringList plain = {"Ann", "1.5.1980", "custom", "note"};
    const std::vector<TPackedFieldSlot> reversed(ContactSlots.rbegin(), ContactSlots.rend());
    // -1 marks nothing up. Position 1 is left out because it is the date, which is stored as a day
    // number and has no markup to keep.
    for (int marked : {-1, 0, 2, 3}) {
        QStringList html = plain;
        if (marked >= 0)
            html[marked] = QStringLiteral("<b>%1</b>").arg(plain[marked]);
        // Packed in the normal order but read with the reversed slots, so "Ann" comes first and
        // lands at position 3. With 0 marked the very first record differs; with 3 marked only the
        // last one does, after three equal values.
        const QByteArray packed = PackItemFields(ContactSlots, 4, plain, html, Codec(true));
        QStringList fields, fieldsHTML;
        UnpackItemFields(reversed, 4, packed, {}, fields, fieldsHTML, Codec(true));
        EXPECT_EQ(fields, QStringList(plain.rbegin(), plain.rend())) << marked;
        EXPECT_EQ(fieldsHTML, QStringList(html.rbegin(), html.rend())) << marked;
    }
}
