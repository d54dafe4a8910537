/*
 * Checks the column rules of the mixed-item lists, mostly by running small tables of inputs and
 * expected results through one function at a time. The first tests call free functions on ids,
 * widths and strings and need no database. The later ones use a fixture with a fresh database
 * copy, store items and read them back through the column engine. There, load() both fetches an
 * item and creates the shared engine on first use, so it has to run before a test touches that
 * engine. Layout tests build further engines for other hosts on the same database to show that
 * each host's stored columns stay apart.
 */
#include "modules/crossviews/core/crossmodule_columns.h"

#include "modules/crossviews/core/crossmodule_cells.h"

#include "tests/modules/crossviews/core/crossmodule_items.h"

#include "items/core/item.h"
#include "items/modules/item_texts.h"
#include "items/views/trash_views.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

namespace {

// A field is either shared between modules and mapped into the 1000s, or shifted up by 2100: event
// field 204 becomes 2304 and password field 10001 becomes 12101. Event field 201 and note field
// 501 both land on 1001, which is what lets one column serve mixed rows. Note field 502 gives 0,
// meaning it has no column, and an id already in the general numbering, such as 1004, stays as it
// is.
TEST(CrossModuleColumnIds, ModuleFieldsMapOntoSharedIds)
{
    struct Case
    {
        int module, field, column;
    } const cases[] = {
        {cmEvents, 201, 1001},    {cmEvents, 203, 1005},       {cmEvents, 204, 2304},
        {cmEvents, 218, 1010},    {cmToDos, 303, 1005},        {cmToDos, 301, 2401},
        {cmNotes, 501, 1001},     {cmNotes, 511, 1004},        {cmNotes, 502, 0},
        {cmContacts, 92, 1006},   {cmContacts, 1, 2101},       {cmMail, 706, 1002},
        {cmMail, 714, 2814},      {cmMail, 203, 2303},         {cmPasswords, 801, 1002},
        {cmPasswords, 803, 2903}, {cmPasswords, 10001, 12101}, {cmGeneral, 1004, 1004},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewFieldToColumn(c.module, c.field), c.column) << c.module << ":" << c.field;
}

// The pairs sit near the ends of each range, so a shifted bound shows up here. Ids in no module's
// range, such as 2200 and 999, give cmNone. So does 12101, although the mapping produces it from a
// password field: the reverse lookup by range does not cover such large ids.
TEST(CrossModuleColumnIds, RangesTellTheModule)
{
    struct Case
    {
        int column, module;
    } const cases[] = {
        {1001, cmGeneral}, {1099, cmGeneral}, {2100, cmContacts},  {2199, cmContacts},  {2300, cmEvents},
        {2399, cmEvents},  {2400, cmToDos},   {2499, cmToDos},     {2610, cmNotes},     {2699, cmNotes},
        {2814, cmMail},    {2890, cmMail},    {2903, cmPasswords}, {2999, cmPasswords}, {2200, cmNone},
        {12101, cmNone},   {999, cmNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnModuleByRange(c.column), c.module) << c.column;
}

// Width depends on the single column id, not on the module: 2115 and 2116 are neighbours but get
// 80 and 100, while 1002 and 2805 come from different groups and share 200.
TEST(CrossModuleColumnIds, DefaultWidthsOfNewColumns)
{
    struct Case
    {
        int column, width;
    } const cases[] = {
        {1001, 28},  {1006, 28},  {2192, 28},  {2418, 28},  {2991, 28},  {1002, 200},
        {2805, 200}, {1004, 120}, {2114, 120}, {2115, 80},  {2116, 100}, {2121, 120},
        {2132, 120}, {2133, 100}, {2903, 120}, {2904, 100}, {2194, 110}, {2811, 110},
        {1005, 90},  {2307, 70},  {2419, 60},  {2809, 48},  {1003, 100}, {2699, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultColumnWidth(c.column), c.width) << c.column;
}

// Image numbers depend on the host as well as the column: 2803 is 4 in References but 31 in
// LinkPicker. Zero is a real image index, so only -1 means a header without a picture. Plain field
// ids such as 216 and 501 are accepted next to the mapped column ids.
TEST(CrossModuleColumnIds, HeaderImagesAndIndentsPerHost)
{
    using H = TCrossModuleHost;
    struct Case
    {
        H host;
        int column, image;
    } const cases[] = {
        {H::References, 2803, 4},   {H::TagExplorer, 2812, 9}, {H::LinkPicker, 2803, 31},
        {H::SearchAll, 2812, 32},   {H::LinkPicker, 1001, 4},  {H::References, 1006, 0},
        {H::SearchModule, 216, 14}, {H::LinkPicker, 501, 4},   {H::LinkPicker, 2317, 6},
        {H::References, 1002, -1},  {H::SearchAll, 2304, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeaderImageIndex(c.host, c.column), c.image) << int(c.host) << ":" << c.column;

    // The indent stops growing at a depth that differs by host. LinkPicker goes 18, 34, 44 and
    // then stays at 44, so depth 7 equals depth 2; References already stops at 28 from depth 1.
    struct Indent
    {
        H host;
        int depth, pixels;
    } const indents[] = {
        {H::LinkPicker, 0, 18}, {H::LinkPicker, 1, 34}, {H::LinkPicker, 2, 44}, {H::LinkPicker, 7, 44},
        {H::References, 0, 18}, {H::References, 1, 28}, {H::References, 3, 28}, {H::SearchAll, 1, 28},
    };
    for (const Indent &c : indents)
        EXPECT_EQ(SubjectIndent(c.host, c.depth), c.pixels) << int(c.host) << ":" << c.depth;

    // Whether a subject is indented depends on three inputs together. SearchAll indents a general
    // row only when there are children, References indents an event row without any, and
    // TagExplorer leaves a to-do row flush even with children.
    struct Indented
    {
        H host;
        int module;
        bool children, indented;
    } const indented[] = {
        {H::References, cmGeneral, false, true}, {H::References, cmEvents, false, true},
        {H::References, cmNotes, false, false},  {H::TagExplorer, cmToDos, true, false},
        {H::LinkPicker, cmNotes, false, true},   {H::LinkPicker, cmContacts, false, false},
        {H::SearchAll, cmGeneral, false, false}, {H::SearchAll, cmGeneral, true, true},
        {H::SearchModule, cmEvents, true, true},
    };
    for (const Indented &c : indented)
        EXPECT_EQ(IndentsSubject(c.host, c.module, c.children), c.indented) << int(c.host) << ":" << c.module;

    // LayoutParent is the key under which a host's column layout is stored; the layout tests below
    // count rows under -3 and -2. Two hosts sharing a value would overwrite each other's columns.
    EXPECT_EQ(CrossModuleHostTraits(H::References).LayoutParent, -2);
    EXPECT_EQ(CrossModuleHostTraits(H::TagExplorer).LayoutParent, -5);
    EXPECT_EQ(CrossModuleHostTraits(H::LinkPicker).LayoutParent, -3);
    EXPECT_EQ(CrossModuleHostTraits(H::SearchAll).LayoutParent, 0);
    EXPECT_EQ(CrossModuleHostTraits(H::SearchModule).LayoutParent, -10);
}

// Picture columns 1001 and 1006 ignore the text width and give 20. The others add a fixed margin:
// 50 becomes 72 in column 1005 and 56 in column 1002, and an empty text still takes 6 in column
// 2304.
TEST(CrossModuleColumnIds, NodeWidthsForContentSizing)
{
    struct Case
    {
        int column, text, width;
    } const cases[] = {{1001, 80, 20}, {1006, 0, 20}, {1005, 50, 72}, {1002, 50, 56}, {2304, 0, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(NodeWidth(c.column, c.text), c.width) << c.column;
}

TEST(CrossModuleColumnTexts, LinearizedTextIsOneLineOfAtMost255)
{
    // The longest text that passes unchanged. One more character forces a cut to 252 plus three
    // dots, which is 255 again.
    const QString exactly255 = QString(255, u'a');
    // The text has 258 characters. Its first 252 are the letters and one blank, so dropping that
    // blank before adding the dots gives a result of 254, one below the limit.
    const QString cutAfterBlank = QString(251, u'b') + QStringLiteral("  ccccc");
    struct Case
    {
        QString in, out;
    } const cases[] = {
        {QStringLiteral("  one\r\ntwo\tthree\n"), QStringLiteral("one  two three")},
        {exactly255, exactly255},
        {exactly255 + u'x', QString(252, u'a') + QStringLiteral("...")},
        // The cut lands after a blank: trailing blanks go before the dots.
        {cutAfterBlank, QString(251, u'b') + QStringLiteral("...")},
        {QStringLiteral("<b>bold</b> &lt;x&gt; plain"), QStringLiteral("bold <x> plain")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinearizeText(c.in), c.out) << c.in.left(40).toStdString();
}

// The mask has a fixed length of eight, so neither a one-letter nor a two-letter value reveals its
// size, while an empty value stays empty to show that nothing is stored. The Gmail part is removed
// wherever it occurs and in either case, but only with its brackets: a folder simply named "gmail"
// is kept. Search hosts drop the leading backslash and write the rest with arrows; LinkPicker
// leaves the path alone.
TEST(CrossModuleColumnTexts, MasksLocationsAndGmail)
{
    EXPECT_EQ(MaskedColumnText(2903, QStringLiteral("pw")), QStringLiteral("********"));
    EXPECT_EQ(MaskedColumnText(2904, QStringLiteral("x")), QStringLiteral("********"));
    EXPECT_EQ(MaskedColumnText(2903, QString()), QString());
    EXPECT_EQ(MaskedColumnText(2902, QStringLiteral("anna")), QStringLiteral("anna"));

    EXPECT_EQ(WithoutGmailPart(QStringLiteral("\\Work\\[Gmail]\\All Mail")),
              QStringLiteral("\\Work\\All Mail"));
    EXPECT_EQ(WithoutGmailPart(QStringLiteral("\\Work\\[GMAIL]\\a\\[gmail]\\b")),
              QStringLiteral("\\Work\\a\\b"));
    EXPECT_EQ(WithoutGmailPart(QStringLiteral("\\Work\\gmail")), QStringLiteral("\\Work\\gmail"));

    EXPECT_EQ(HostLocationText(TCrossModuleHost::LinkPicker, QStringLiteral("\\Tree\\A")),
              QStringLiteral("\\Tree\\A"));
    EXPECT_EQ(HostLocationText(TCrossModuleHost::SearchAll, QStringLiteral("\\Tree\\A\\B")),
              QStringLiteral("Tree > A > B"));
    EXPECT_EQ(HostLocationText(TCrossModuleHost::SearchModule, QString()), QString());
}

// The 1000s mapping alone does not decide what is offered. Event field 218 maps to 1010 and is
// still offered, while to-do field 301 maps to 2401 and is not, so a change to the mapping does
// not carry over to the chooser by itself.
TEST(CrossModuleColumnChooser, OffersOnlyFieldsThatAreNoGeneralColumn)
{
    struct Case
    {
        int module, field;
        bool offered;
    } const cases[] = {
        {cmEvents, 204, true},      {cmEvents, 206, false},    {cmEvents, 218, true},
        {cmToDos, 301, false},      {cmToDos, 302, true},      {cmContacts, 93, false},
        {cmContacts, 95, true},     {cmMail, 713, false},      {cmMail, 714, true},
        {cmPasswords, 803, true},   {cmPasswords, 804, false}, {cmPasswords, 899, false},
        {cmPasswords, 10001, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsOfferedModuleField(c.module, c.field), c.offered) << c.module << ":" << c.field;
    EXPECT_EQ(DefaultAllItemsColumns(), QList<int>({1001, 1002, 1003, 1004, 1005}));
}

// Adds nothing to the fixture; it gives the database tests here their own suite name while the
// stored items and helpers are inherited.
class CrossModuleColumnsDB : public CrossModuleItemsTest
{
};

TEST_F(CrossModuleColumnsDB, CellsOfEveryModule)
{
    storeEveryKind();
    struct Case
    {
        int module;
        // Points at a fixture member, so the id is read when the loop dereferences it, after
        // storeEveryKind() has filled it in.
        qint64 *id;
        int column;
        QString text;
    } const cases[] = {
        {cmContacts, &contact, 2101, QStringLiteral("Anna")},
        {cmContacts, &contact, 2199, QStringLiteral("first line  second line")},
        {cmContacts, &contact, 2304, QString()}, // an event column of a contact
        {cmEvents, &event, 1002, QStringLiteral("Dentist")},
        {cmEvents, &event, 1004, QString()},
        {cmEvents, &event, 2399, LinearizeText(longText())},
        {cmEvents, &event, 2101, QString()},
        {cmToDos, &todo, 1002, QStringLiteral("Pay the rent")},
        {cmToDos, &todo, 1004, QStringLiteral("\\Home")},
        {cmNotes, &note, 1004, QStringLiteral("\\Kitchen")},
        {cmNotes, &note, 2699, QStringLiteral("soup bread rolls")},
        {cmMail, &message, 1002, QStringLiteral("Invoice")},
        {cmMail, &message, 1004, QStringLiteral("\\Work\\All Mail")},
        {cmMail, &message, 2811, QStringLiteral("Work")},
        {cmMail, &message, 2890, QStringLiteral("All Mail")},
        {cmPasswords, &passEntry, 1002, QStringLiteral("Bank")},
        {cmPasswords, &passEntry, 2902, QStringLiteral("anna")},
        {cmPasswords, &passEntry, 2903, QStringLiteral("********")},
        {cmPasswords, &passEntryWithout, 2903, QString()},
        {cmPasswords, &passEntry, 2101, QString()},
    };
    // Several rows ask for a column of another module, such as 2304 on a contact, and expect an
    // empty text: in a mixed list most columns do not apply to a given row. The note row shows its
    // two pages joined by a blank, with the line break inside the second page also turned into
    // one.
    for (const Case &c : cases) {
        // Has to come before CellText(), because the first load() creates the engine that columns
        // points to.
        TQRVLItem &item = load(c.module, *c.id);
        EXPECT_EQ(columns->CellText(item, c.column), c.text) << c.module << ":" << c.column;
    }
    const QString description = columns->CellText(load(cmEvents, event), 2399);
    EXPECT_LE(description.size(), 255);
    EXPECT_TRUE(description.startsWith(QStringLiteral("word line  word line")));
    EXPECT_TRUE(description.endsWith(QStringLiteral("..."))) << description.toStdString();
    EXPECT_FALSE(description.contains(u'\t'));
    EXPECT_EQ(columns->CellText(load(cmEvents, event), 1005), categoryName);
    // Without this check the comparison above would also pass if no category had been found and
    // both texts were empty.
    EXPECT_FALSE(categoryName.isEmpty());
    EXPECT_FALSE(columns->CellText(load(cmEvents, event), 1003).isEmpty());
}

TEST_F(CrossModuleColumnsDB, SearchHostWritesLocationsWithArrows)
{
    storeEveryKind();
    // A second engine with another host can describe an item that the fixture's LinkPicker engine
    // loaded; only the way the location is written depends on the host.
    CrossModuleColumns search(db.get(), TCrossModuleHost::SearchAll);
    TQRVLItem &mail = load(cmMail, message);
    EXPECT_EQ(search.LocationText(mail), QStringLiteral("Work > All Mail"));
}

TEST_F(CrossModuleColumnsDB, CaptionsComeFromTheViewsAndTexts)
{
    storeEveryKind();
    // The returned item is not used. The call is here because it creates the engine the captions
    // are asked from.
    load(cmContacts, contact);
    struct Case
    {
        int column, text;
    } const cases[] = {{1002, 1902}, {1004, 2810}, {1010, 225}, {2199, 123},
                       {2699, 8552}, {2899, 6010}, {2813, 225}};
    for (const Case &c : cases)
        EXPECT_EQ(columns->ColumnCaption(c.column), LangText(c.text)) << c.column;
    // Columns without a text id of their own take the caption from the module's view under the
    // field id, here 2906 - 2100 = 806. A column that belongs to no module, such as 2200, has an
    // empty caption.
    EXPECT_EQ(columns->ColumnCaption(2906), columns->ModuleView(cmPasswords).GetFieldName(806));
    EXPECT_EQ(columns->ColumnCaption(2191), columns->ModuleView(cmContacts).GetFieldName(91));
    EXPECT_FALSE(columns->ColumnCaption(2191).isEmpty());
    EXPECT_TRUE(columns->ColumnCaption(2200).isEmpty());
}

TEST_F(CrossModuleColumnsDB, SortingByAnEventColumnPutsEventsFirst)
{
    storeEveryKind();
    // The event stands in the middle, so neither sort direction can pass by leaving the order as
    // it is.
    TQRVLItem *items[] = {&load(cmContacts, contact), &load(cmMail, message), &load(cmEvents, event),
                          &load(cmNotes, note), &load(cmPasswords, passEntry)};
    TSearchView &view = columns->AllItemsView();
    // A leading minus in a sort key means descending, which moves the event from the front to the
    // back.
    for (const char *key : {"2304", "-2304"}) {
        view.SortFields() = QStringList{QString::fromLatin1(key)};
        std::vector<TQRVLItem *> order(std::begin(items), std::end(items));
        // The rows that are not events compare as equal under this key, so a stable sort is needed
        // to keep them in their given order.
        std::stable_sort(order.begin(), order.end(),
                         [&](TQRVLItem *a, TQRVLItem *b) { return columns->CompareItems(*a, *b) < 0; });
        if (key[0] == '-')
            EXPECT_EQ(order.back()->idItem(), event) << key;
        else
            EXPECT_EQ(order.front()->idItem(), event) << key;
    }
    view.SortFields() = QStringList{QStringLiteral("2304")};
    EXPECT_EQ(columns->CompareItems(*items[0], *items[1]), 0); // neither is an event
    // The result is -1 when the first item goes first. An event precedes a contact in column 2304,
    // and negating the column id turns the result round, so the contact precedes the event.
    EXPECT_EQ(columns->CompareModuleColumn(*items[2], *items[0], 2304), -1);
    EXPECT_EQ(columns->CompareModuleColumn(*items[0], *items[2], 2304), 1);
    EXPECT_EQ(columns->CompareModuleColumn(*items[0], *items[2], -2304), -1);
}

TEST_F(CrossModuleColumnsDB, ChosenColumnsAndResetKeepTheirOwnLayout)
{
    storeEveryKind();
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    CrossModuleColumns references(db.get(), TCrossModuleHost::References);
    // Both hosts get the same choice and store it, so the later checks can tell their layouts
    // apart only by the parent id of the rows.
    for (CrossModuleColumns *host : {&picker, &references}) {
        TSearchView &view = host->AllItemsView();
        ApplyChosenColumns(view.Fields(), {1002, 2304, 1001, 2903});
        view.Store();
    }
    EXPECT_GT(layoutRows(-3), 0);
    const qint64 referencesRows = layoutRows(-2);
    EXPECT_GT(referencesRows, 0);

    TSearchView &view = picker.AllItemsView();
    // Reads the picker's layout back from the database, so the checks below cover what was stored.
    view.Load(-3);
    QList<int> visible;
    for (int i = 0; i < view.Fields().Count(); ++i)
        if (view.Fields().Get(i)->Visible())
            visible << view.Fields().Get(i)->idField();
    // Only the set of visible columns matters here, so their position is taken out of the
    // comparison.
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(visible, QList<int>({1001, 1002, 2304, 2903}));
    TField *start = view.Fields().FindField(2304);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Width(), 110);
    EXPECT_LT(view.Fields().FindField(1002)->Index(), start->Index());

    // The reset has to remove only the picker's own rows; the count taken earlier for References
    // must not change.
    picker.ResetAllItemsLayout();
    EXPECT_EQ(layoutRows(-3), 0);
    EXPECT_EQ(layoutRows(-2), referencesRows);
    QList<int> shown;
    for (int i = 0; i < view.Fields().Count(); ++i)
        if (view.Fields().Get(i)->Visible())
            shown << view.Fields().Get(i)->idField();
    // This list is not sorted, so the order must match as well. Column 2304 is gone from the
    // visible ones, although a newly built picker starts with it.
    EXPECT_EQ(shown, DefaultAllItemsColumns());
}

TEST_F(CrossModuleColumnsDB, TheLastVisibleColumnCannotBeHidden)
{
    CrossModuleColumns picker(db.get(), TCrossModuleHost::LinkPicker);
    TFieldList &fields = picker.AllItemsView().Fields();
    ApplyChosenColumns(fields, {1002, 1003});
    // CanToggleField() takes a position in the field list, not a column id, so the ids are turned
    // into indexes after the columns have been applied.
    const int subject = fields.IndexOfField(1002);
    const int created = fields.IndexOfField(1003);
    const int kind = fields.IndexOfField(1001);
    EXPECT_TRUE(CanToggleField(fields, subject));
    EXPECT_TRUE(CanToggleField(fields, kind)); // hidden already: showing it again is fine
    // With Created hidden, Subject is the only visible column left and may no longer be switched
    // off, while Created may still be switched on. An index of -1 is refused.
    fields.Get(created)->SetVisible(false);
    EXPECT_FALSE(CanToggleField(fields, subject));
    EXPECT_TRUE(CanToggleField(fields, created));
    EXPECT_FALSE(CanToggleField(fields, -1));
}

} // namespace

namespace {

TEST_F(CrossModuleColumnsDB, PicturesOnlyForRowsOfTheirModule)
{
    storeEveryKind();
    TQRVLItem &person = load(cmContacts, contact);
    TQRVLItem &dentist = load(cmEvents, event);
    // The cast is to a reference, so an item of another class throws and fails the test instead of
    // going on with a null pointer.
    auto &mail = dynamic_cast<TMessage &>(load(cmMail, message));
    // The list tells the module gate; the picture itself may be none (normal priority, public).
    struct Case
    {
        TQRVLItem *item;
        int column;
        int list;
    } const cases[] = {
        {&dentist, 2302, cmlPriorities}, {&person, 2302, cmlNone},     {&mail, 2302, cmlNone},
        {&dentist, 2310, cmlItems},      {&person, 2310, cmlNone},     {&person, 2191, cmlItems},
        {&dentist, 2316, cmlNone},       {&mail, 2801, cmlPriorities}, {&dentist, 2801, cmlNone},
        {&person, 2803, cmlNone},        {&dentist, 1002, cmlNone},    {&person, 1006, cmlNone},
    };
    // The same picture list can belong to two modules under different columns: priorities come
    // from 2302 for an event and from 2801 for a message, and each of these gives cmlNone on the
    // other's row.
    for (const Case &c : cases)
        EXPECT_EQ(CellPicture(*columns, *c.item, c.column, false).List, c.list) << c.column;
    auto &task = dynamic_cast<TBaseTask &>(dentist);
    // Changes the loaded object only. The picture must follow the item in memory, without a store
    // or reload.
    task.SetPriority(2);
    EXPECT_EQ(CellPicture(*columns, dentist, 2302, false),
              (TCrossModulePicture{cmlPriorities, PriorityIconIndex(2)}));
    EXPECT_TRUE(CellPicture(*columns, dentist, 2302, false).Valid());
    EXPECT_EQ(CellPicture(*columns, dentist, 1001, false).Index, ItemIconIndex(db.get(), event));
    EXPECT_TRUE(IsPictureColumn(2317));
    EXPECT_FALSE(IsPictureColumn(2304));
}

TEST_F(CrossModuleColumnsDB, MessageStateAndFlagPictures)
{
    storeEveryKind();
    auto &mail = dynamic_cast<TMessage &>(load(cmMail, message));
    struct Case
    {
        TMessageStatus status;
        bool unread, flagged;
        unsigned pgp;
        // An overlay of -1 means none. In printed, -2 is this table's own mark for "the same
        // picture as on screen", resolved in the loop below; other values are compared directly.
        // With PGP flags set, the screen shows the state with overlay 8, whereas print has a
        // single picture, 16.
        int state, overlay, printed, flag;
    } const cases[] = {
        {msNew, false, false, 0, 0, -1, -2, 39},   {msNew, true, false, 0, 4, -1, -2, 39},
        {msReply, true, true, 1, 5, 8, 16, 40},    {msForward, false, true, 2, 2, 8, 16, 40},
        {msDraft, false, false, 0, 3, -1, -2, 39},
    };
    // One message object serves all cases, so each case sets all four properties and nothing is
    // left over from the previous one.
    for (const Case &c : cases) {
        mail.SetStatus(c.status);
        mail.SetUnread(c.unread);
        mail.SetFlagged(c.flagged);
        mail.SetPGPFlags(c.pgp);
        const TCrossModulePicture shown = CellPicture(*columns, mail, 2803, false);
        EXPECT_EQ(shown, (TCrossModulePicture{cmlMailStates, c.state, c.overlay})) << c.unread << c.pgp;
        const int printed = ReportCellText(*columns, mail, 2803).Picture.Index;
        // A message that is not fully loaded prints 8 pictures further.
        EXPECT_EQ(printed, c.printed == -2 ? c.state + (mail.FullLoaded() ? 0 : 8) : c.printed);
        EXPECT_EQ(CellPicture(*columns, mail, 2812, false).Index, c.flag);
    }
}

TEST_F(CrossModuleColumnsDB, PrintedCellsAreTextsOrPictures)
{
    storeEveryKind();
    // Loaded before the columns are named: the first load makes them.
    TQRVLItem &entry = load(cmPasswords, passEntry);
    TQRVLItem &noteItem = load(cmNotes, note);
    TQRVLItem &todoItem = load(cmToDos, todo);
    // Masking has to hold on paper too: the printed cell carries the asterisks, not the stored
    // password.
    const TCrossModuleReportCell password = ReportCellText(*columns, entry, 2903);
    EXPECT_EQ(password.Text, QStringLiteral("********"));
    EXPECT_FALSE(password.Picture.Valid());
    // The kind column is the opposite case, with an empty text and a valid picture list, so a
    // report can decide per cell which of the two to draw.
    const TCrossModuleReportCell kind = ReportCellText(*columns, noteItem, 1001);
    EXPECT_TRUE(kind.Text.isEmpty());
    EXPECT_EQ(kind.Picture.List, cmlItems);
    EXPECT_EQ(ReportCellText(*columns, todoItem, 1004).Text, QStringLiteral("\\Home"));
}

} // namespace

namespace {

// Relies on the fresh database of each test: there is no stored picker layout yet, so building the
// engine makes the default one and inserts 2304 at index 2, in front of 1003.
TEST_F(CrossModuleColumnsDB, ThePickerAddsTheEventStartToItsDefaultLayoutOnce)
{
    CrossModuleColumns first(db.get(), TCrossModuleHost::LinkPicker);
    TFieldList &fields = first.AllItemsView().Fields();
    // Fatal on purpose, because the lines below read the entries at index 2 and 3.
    ASSERT_GT(fields.Count(), 3);
    EXPECT_EQ(fields.Get(2)->idField(), 2304);
    EXPECT_TRUE(fields.Get(2)->Visible());
    EXPECT_EQ(fields.Get(2)->Width(), 110);
    EXPECT_EQ(fields.Get(3)->idField(), 1003);
    // Nothing here called Store(), so the rows show that the engine saved the extended layout
    // itself.
    EXPECT_GT(layoutRows(-3), 0);

    // Built while that layout is already stored. Counting the occurrences of 2304 catches a second
    // insertion, which FindField() alone would not show.
    CrossModuleColumns second(db.get(), TCrossModuleHost::LinkPicker);
    TFieldList &again = second.AllItemsView().Fields();
    int starts = 0;
    for (int i = 0; i < again.Count(); ++i)
        starts += again.Get(i)->idField() == 2304 ? 1 : 0;
    EXPECT_EQ(starts, 1);

    // Only the picker does it.
    CrossModuleColumns references(db.get(), TCrossModuleHost::References);
    EXPECT_EQ(references.AllItemsView().Fields().FindField(2304), nullptr);
    EXPECT_EQ(layoutRows(-2), 0);
}

} // namespace
