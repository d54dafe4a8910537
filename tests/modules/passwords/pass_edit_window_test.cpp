// The password entry editor's window on a real database: masked values and the mask button, the
// Tab walk over the buttons on rows, the modal run, Save and New, and the site icon fetched on OK
// from the local web peers.

#include "tests/app/utils/web_peers.h"
#include "tests/modules/passwords/pass_edit_fixture.h"

#include "modules/passwords/core/fetch_icon_thread.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives an open editor window by key events, clicks and direct calls, then reads the outcome from
// the grid, the focus widget, the settings or the database. The tests build on PassEditTest, whose
// helpers add entries and open the editor; PassEditIconTest adds web peers that its tests share. A
// window is destroyed once it has closed, so the tests that close one hold it in a QPointer and
// check that it has gone before they read stored values. Icon fetches run in threads of their own,
// and the icon fixture waits for them before the database is taken down.
TEST_F(PassEditTest, MaskedValuesShowTenBulletsUntilTheMaskButtonShowsThem)
{
    const qint32 pin = addDefinition(QStringLiteral("PIN"), true);
    const qint32 note = addDefinition(QStringLiteral("Hint"));
    const qint64 entry =
        addEntry({{801, QStringLiteral("Card")}, {803, QStringLiteral("a much longer secret")}});
    // One character here against twenty in the password: both must read as ten bullets, so that
    // the mask does not give away a value's length.
    setValue(entry, pin, QStringLiteral("1"));
    setValue(entry, note, QStringLiteral("blue"));
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    const QString ten(10, QChar(0x2022));
    // Two masked values change with the button, an unmasked one reads the same in both states, and
    // an empty one stays empty and gets no bullets.
    const struct
    {
        qint32 field;
        QString hidden;
        QString shown;
    } rows[] = {
        {803, ten, QStringLiteral("a much longer secret")},
        {pin, ten, QStringLiteral("1")},
        {note, QStringLiteral("blue"), QStringLiteral("blue")},
        {805, QString(), QString()},
    };
    // The order matters: the first pass checks the window as it opened, without a click, and the
    // second clicks once to show the values. The setting has to follow the button at once, not
    // when the window closes.
    for (bool show : {false, true}) {
        if (show)
            QTest::mouseClick(editor->MaskBtn, Qt::LeftButton);
        EXPECT_EQ(Settings::Passwords.ShowPassword, show);
        for (const auto &r : rows) {
            EXPECT_EQ(editor->CellDisplayText(rowOf(editor, r.field)), show ? r.shown : r.hidden)
                << r.field << (show ? " shown" : " hidden");
            // A screen reader hears what the grid draws, never a masked value in clear.
            QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(editor->PersonalSG);
            ASSERT_TRUE(grid && grid->tableInterface());
            QAccessibleInterface *cell = grid->tableInterface()->cellAt(rowOf(editor, r.field), 1);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name), show ? r.shown : r.hidden)
                << r.field << (show ? " shown" : " hidden") << " to a screen reader";
        }
    }
    // The open cell editor of a masked value loses its password character with the button.
    QTest::mouseClick(editor->MaskBtn, Qt::LeftButton);
    // The loop left the values shown, so the click above has masked them again. The cell editor
    // therefore opens with hidden characters, and the next click has something to change.
    const int row = rowOf(editor, pin);
    editor->PersonalSG->setCurrentCell(row, 1);
    editor->PersonalSG->setFocus();
    editor->PersonalSG->editItem(editor->PersonalSG->item(row, 1));
    QLineEdit *cell = nullptr;
    // The lambda assigns and tests in one step: while the focus is on something other than a line
    // edit the cast gives null and the wait goes on; after it, cell is the open editor.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return (cell = qobject_cast<QLineEdit *>(QApplication::focusWidget())); }));
    EXPECT_EQ(cell->echoMode(), QLineEdit::Password);
    QTest::mouseClick(editor->MaskBtn, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), cell) << "the click leaves the cell editor open";
    EXPECT_EQ(cell->echoMode(), QLineEdit::Normal);
}

TEST_F(PassEditTest, AddressesAreLinksButAGroupNamedLikeOneIsNot)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")},
                                   {802, QStringLiteral("ann@example.org")},
                                   {805, QStringLiteral("www.example.org")}});
    // The group's name has the form of an address, so this row shows that a link depends on the
    // row and not on the text alone.
    addGroup(QStringLiteral("shop.com"), {QString::number(entry)});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    const Passwords::TPassEditRows rows = editor->Rows();
    EXPECT_EQ(editor->RowValue(rows.GroupsRow), QStringLiteral("shop.com"));
    EXPECT_EQ(editor->LinkAtCell(rows.GroupsRow, 1), QString());
    EXPECT_EQ(editor->LinkAtCell(rows.URLRow, 1), QStringLiteral("http://www.example.org"));
    EXPECT_EQ(editor->LinkAtCell(rows.URLRow, 0), QString()) << "names are no links";
    EXPECT_EQ(editor->LinkAtCell(rows.PasswordRow, 1), QString());
}

TEST_F(PassEditTest, TabWalksTheRowsAndTheButtonsOnThem)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Mail")}, {802, QStringLiteral("ann")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    const Passwords::TPassEditRows rows = editor->Rows();
    // The walk below counts on this order, with the user name between the two rows. Checking it
    // first makes a changed layout fail here and not somewhere among the Tabs.
    ASSERT_EQ(rows.TitleRow, 0);
    ASSERT_EQ(rows.PasswordRow, 2);
    const auto focused = [] { return QApplication::focusWidget(); };
    TTagEditFrame *title = editor->RowEditor(rows.TitleRow);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return focused() == title->RichViewEdit; }));
    // Forward: title, icon button, user name, password, generator, URL, ..., membership, notes.
    const auto tab = [&](bool Back) {
        // The key goes to whatever has the focus at that moment, so a wrong stop also shows in the
        // steps after it.
        QTest::keyClick(focused(), Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
    };
    tab(false);
    EXPECT_EQ(focused(), editor->PickIconBtn);
    tab(false);
    EXPECT_EQ(focused(), editor->RowEditor(rows.UserNameRow)->RichViewEdit);
    tab(false);
    EXPECT_EQ(focused(), editor->PersonalSG);
    EXPECT_EQ(editor->PersonalSG->currentRow(), rows.PasswordRow);
    tab(false);
    EXPECT_EQ(focused(), editor->PassGenBtn);
    tab(false);
    EXPECT_EQ(editor->PersonalSG->currentRow(), rows.PasswordRow + 1);
    // The focus is on the row under the password, and one Tab per row brings it to the last row
    // before the groups. With PasswordRow 2 and GroupsRow 6, r takes 3 and 4: two Tabs lead from
    // row 3 to row 5. The next Tab must land on the membership button, so the groups row is no
    // stop of its own.
    for (int r = rows.PasswordRow + 1; r < rows.GroupsRow - 1; ++r)
        tab(false);
    tab(false);
    EXPECT_EQ(focused(), editor->MembershBtn);
    tab(false);
    EXPECT_EQ(focused(), editor->NotesMem->RichViewEdit);
    // Back from the row under the password to the generator, and from there to the password.
    focused()->clearFocus();
    // The way back starts from a cell set by hand, so it does not depend on where the forward walk
    // ended.
    editor->PersonalSG->setCurrentCell(rows.PasswordRow + 1, 1);
    editor->PersonalSG->setFocus();
    tab(true);
    EXPECT_EQ(focused(), editor->PassGenBtn);
    tab(true);
    EXPECT_EQ(editor->PersonalSG->currentRow(), rows.PasswordRow);
}

TEST_F(PassEditTest, EnterUpDownAndThePageKeysMoveBetweenRows)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Mail")}, {802, QStringLiteral("ann")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    const Passwords::TPassEditRows rows = editor->Rows();
    const auto focused = [] { return QApplication::focusWidget(); };
    QWidget *title = editor->RowEditor(rows.TitleRow)->RichViewEdit;
    QWidget *user = editor->RowEditor(rows.UserNameRow)->RichViewEdit;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return focused() == title; }));
    // The steps run on from one another: each starts where the one before left the focus, so their
    // order is part of the test. The grid's current row must follow even while a row's own editor
    // has the focus, which is why row is filled in for those steps too.
    const struct
    {
        const char *name;
        Qt::Key key;
        QWidget *focus; // null: the grid, on Row
        int row;
    } steps[] = {
        {"Enter in the title", Qt::Key_Return, user, rows.UserNameRow},
        {"Up in the user name", Qt::Key_Up, title, rows.TitleRow},
        {"Down in the title", Qt::Key_Down, user, rows.UserNameRow},
        {"Down in the user name", Qt::Key_Down, nullptr, rows.PasswordRow},
        {"Enter in the grid", Qt::Key_Return, nullptr, rows.PasswordRow + 1},
    };
    for (const auto &s : steps) {
        QTest::keyClick(focused(), s.key);
        EXPECT_EQ(focused(), s.focus ? s.focus : editor->PersonalSG) << s.name;
        EXPECT_EQ(editor->PersonalSG->currentRow(), s.row) << s.name;
    }
    // From the last row Enter goes into the notes, and Up on their first line comes back.
    editor->PersonalSG->setCurrentCell(rows.GroupsRow, 1);
    QTest::keyClick(editor->PersonalSG, Qt::Key_Return);
    EXPECT_EQ(focused(), editor->NotesMem->RichViewEdit);
    QTest::keyClick(focused(), Qt::Key_Up);
    EXPECT_EQ(focused(), editor->PersonalSG);
    EXPECT_EQ(editor->PersonalSG->currentRow(), rows.GroupsRow);
    // Page Down is tried from a row editor near the top, and has to pass the rows between and stop
    // on the groups row.
    user->setFocus();
    QTest::keyClick(user, Qt::Key_PageDown);
    EXPECT_EQ(editor->PersonalSG->currentRow(), rows.GroupsRow);
}

TEST_F(PassEditTest, TheModalEditorTellsWhetherItClosedWithOK)
{
    const struct
    {
        const char *name;
        bool ok;
    } cases[] = {{"OK", true}, {"Cancel", false}};
    for (const auto &c : cases) {
        const qint64 entry = addEntry({{801, QStringLiteral("Router")}});
        QPointer<TPassEditDialog> seen;
        // Registered before the modal call, which does not return until the editor has closed; the
        // handler runs meanwhile and has to close it.
        onNextDialog<TPassEditDialog>([&seen, &c](TPassEditDialog *Editor) {
            seen = Editor;
            // In place of typed keys, the value is put into the row and then reported for column
            // 1, the value column; column 0 holds the names.
            Editor->SetRowValue(Editor->Rows().PasswordRow, QStringLiteral("admin1"));
            Editor->FieldsSetEditText(Editor->Rows().PasswordRow, 1);
            QTest::mouseClick(c.ok ? Editor->OKBtn : Editor->CancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(ShowPassEntryEditorModal(entry, false, nullptr), c.ok) << c.name;
        EXPECT_TRUE(allAnswered()) << c.name;
        EXPECT_TRUE(seen.isNull()) << c.name << ": the window has gone";
        // The entry was added without a password, so after Cancel an empty value is right. QString
        // compares null and empty as equal.
        EXPECT_EQ(storedValue(entry, 803), c.ok ? QStringLiteral("admin1") : QString()) << c.name;
        // Drops this pass's awaited dialog, so that the next pass starts with its own alone.
        m_waiting.clear();
    }
}

TEST_F(PassEditTest, SaveAndNewOpensTheNextEntryInTheSameGroup)
{
    const qint64 group = addGroup(QStringLiteral("Work"));
    QPointer<TPassEditDialog> first = openEditor(0, group);
    ASSERT_TRUE(first);
    // Read now, since the window and its members are gone after the click.
    const qint64 stored = first->EntryID;
    first->RowEditor(first->Rows().TitleRow)->LoadTagText(QStringLiteral("VPN"));
    first->FieldsSetEditText(first->Rows().TitleRow, 1);
    // The first window goes: the next one may be made at its address.
    QSet<QWidget *> before = cardtest::ShownEditors<TPassEditDialog>();
    before.remove(first.data());
    QTest::mouseClick(first->SaveAndNewBtn, Qt::LeftButton);
    // A window may show before its entry is there, so the condition waits for the entry too; the
    // checks below read values that come from it.
    TPassEditDialog *next = cardtest::WaitForNewEditor<TPassEditDialog>(
        before, [](TPassEditDialog *E) { return E->Entry() != nullptr; });
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(first.isNull());
    // A different ID tells a new entry from the saved one opened again.
    EXPECT_NE(next->EntryID, stored);
    EXPECT_EQ(next->NewEntryGroupID, group);
    EXPECT_EQ(next->RowValue(next->Rows().GroupsRow), QStringLiteral("Work"));
    EXPECT_EQ(storedValue(stored, 801), QStringLiteral("VPN"));
    // The group was given when the editor opened and must be stored once, neither lost nor
    // doubled.
    EXPECT_EQ(membershipRows(stored), 1);
}

// Builds a one-colour square and encodes it as a PNG in memory, so the icon test needs no picture
// file on disk.
QByteArray pewPicture(int Side, QRgb Colour)
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so the format is named here.
    image.save(&buffer, "PNG");
    return bytes;
}

// The web peers are static and start once for the whole suite, while the database is made anew by
// the base SetUp for each test. SetUp checks the peers first, so a server that did not start is
// reported as such and not as a failed fetch.
class PassEditIconTest : public PassEditTest
{
protected:
    static void SetUpTestSuite() { peers = new WebPeers; }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peers->started()) << "the local web peers did not start";
        ASSERT_NO_FATAL_FAILURE(PassEditTest::SetUp());
    }
    void TearDown() override
    {
        // A fetch outliving its test would run into the next one's database.
        EXPECT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 30000));
        PassEditTest::TearDown();
    }
    qint32 storedIcon(qint64 Entry)
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(Entry));
        // -2 stands for an entry that did not load, to keep it apart from -1, the value of an
        // entry without an icon.
        return list.Count() == 1 ? list.Get(0)->IconIndex() : -2;
    }
    static inline WebPeers *peers = nullptr;
};

TEST_F(PassEditIconTest, OKFetchesTheIconOfATypedAddressFirst)
{
    peers->putFile("editor/icon.png", pewPicture(32, qRgb(200, 30, 30)));
    // The page names its icon by a relative address: from /editor/site.html, icon.png leads to
    // /editor/icon.png, the path it was put under above.
    peers->putFile("editor/site.html", R"(<head><link rel="icon" href="icon.png"></head>)");
    peers->putFile("editor/none.html", "<head><title>no icon here</title></head>");
    const struct
    {
        const char *name;
        const char *path;
        bool icon;
    } cases[] = {{"a site with an icon", "/editor/site.html", true},
                 {"a site without", "/editor/none.html", false}};
    for (const auto &c : cases) {
        const qint64 entry = addEntry({{801, QStringLiteral("Site")}});
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->EntryIcon, -1);
        const int url = editor->Rows().URLRow;
        editor->SetRowValue(url, peers->url(QLatin1String(c.path)));
        editor->FieldsSetEditText(url, 1);
        // The click on OK is to fetch because the address has changed. Without this check, a
        // missed change would look like a site without an icon.
        ASSERT_TRUE(editor->URLChanged) << c.name;
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        EXPECT_TRUE(editor && !editor->isVisible()) << c.name << ": the window waits, hidden";
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.name << ": it stores once the fetch is done";
        EXPECT_EQ(storedIcon(entry) >= 0, c.icon) << c.name;
        // The address is stored in both cases; a page without an icon does not keep the entry from
        // being saved.
        EXPECT_EQ(storedValue(entry, 805), peers->url(QLatin1String(c.path))) << c.name;
    }
}

TEST_F(PassEditIconTest, ClosingDuringASlowFetchStoresNothingLate)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Slow site")}});
    QPointer<TPassEditDialog> editor = openEditor(entry);
    ASSERT_TRUE(editor);
    const int url = editor->Rows().URLRow;
    editor->SetRowValue(url, peers->url(QStringLiteral("/slow")));
    editor->FieldsSetEditText(url, 1);
    // Starts the fetch without OK, so the window is still open and can be cancelled while the
    // thread runs.
    editor->FetchIconBtnClick();
    // If the fetch had already ended, Cancel would interrupt nothing and the test would prove
    // nothing.
    ASSERT_TRUE(editor->FetchRunning());
    editor->CancelBtn->click();
    ASSERT_TRUE(cardtest::EditorGone(editor));
    // The stored values are read after the last thread has ended. Read earlier, they could look
    // right just because a late result had not arrived yet.
    ASSERT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 30000));
    EXPECT_EQ(storedIcon(entry), -1);
    EXPECT_EQ(storedValue(entry, 805), QString()) << "Cancel stored nothing";
}

} // namespace
