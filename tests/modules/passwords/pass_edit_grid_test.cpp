// The password entry editor's grid on a real database: the hints of links under the pointer (what
// an item link of this database leads to, the address of any other), End taking up the value's
// editing again, and the splitter that never gives the grid more than its rows.

#include "tests/modules/passwords/pass_edit_fixture.h"

#include "app/core/language.h"
#include "app/utils/text_utils.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "items/modules/pass_entries.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QMouseEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds to the editor fixture a way to hover a value cell and to read the hint the grid asks for.
// The tests store an entry, open it with openEditor, wait until the window is visible so that cell
// rectangles are real, and then send mouse or key events to the grid. Results are read from the
// open editor and, where saving matters, from a fresh load of the database after the editor has
// gone.
class PassEditGridTest : public PassEditTest
{
protected:
    // Moves the pointer to the middle of the row's value cell; the last hint the grid gave.
    QString hoverValue(TPassEditDialog *Editor, int Row)
    {
        // Without this a move that raises no hint would return the text of the row hovered before.
        hints.clear();
        // visualItemRect answers in viewport coordinates, so the row has to be scrolled into view
        // before its rectangle is taken; otherwise the pointer could be sent outside the viewport.
        Editor->PersonalSG->scrollToItem(Editor->PersonalSG->item(Row, 1));
        QApplication::processEvents();
        const QRect cell = Editor->PersonalSG->visualItemRect(Editor->PersonalSG->item(Row, 1));
        // From outside the cell, so that the move reaches the grid as a move.
        QTest::mouseMove(Editor->PersonalSG->viewport(), cell.center() - QPoint(0, cell.height()));
        QTest::mouseMove(Editor->PersonalSG->viewport(), cell.center());
        // The approaching move may ask for a hint too, so the last one counts. The marker text
        // keeps "the hook was not called" apart from "the hook was called with an empty text",
        // which several cases expect.
        return hints.isEmpty() ? QStringLiteral("<no hint asked>") : hints.last();
    }

    // Texts in the order the grid gave them, empty ones included. It fills once a test has set the
    // editor's PopupHintHook to append here.
    QStringList hints;
};

// Each case pairs a field with the hint and the cursor expected over its value. Expected texts are
// built from the same database and language texts the editor uses, so the test does not depend on
// their wording.
TEST_F(PassEditGridTest, TheHintUnderThePointerTellsWhereALinkLeads)
{
    // Ten fields of the linked entry: more lines than the hint shows.
    const qint64 linked = addEntry({{801, QStringLiteral("Bank")}});
    for (int i = 1; i <= 10; ++i)
        setValue(linked, addDefinition(QStringLiteral("Step %1").arg(i)), QStringLiteral("go %1").arg(i));
    // The three addresses differ in one respect each: an entry that exists, an id with no entry
    // behind it, and the existing id under another database path. The last shows that the path,
    // not the id, decides whether the item is looked up here.
    const QString linkedURL = MakeItemURL(db.get(), itPassEntry, linked, 0);
    const QString goneURL = MakeItemURL(db.get(), itPassEntry, 987654, 0);
    const QString otherURL = MakeItemURL(QStringLiteral("/elsewhere/other.qrvl"), itPassEntry, linked, 0);
    const qint32 wiki = addDefinition(QStringLiteral("Wiki"));
    const qint32 gone = addDefinition(QStringLiteral("Gone"));
    const qint32 other = addDefinition(QStringLiteral("Other"));
    const qint32 plain = addDefinition(QStringLiteral("Colour"));
    // Masked, and later given a value that would pass for a web address, so that masking alone can
    // be the reason for the missing link.
    const qint32 pin = addDefinition(QStringLiteral("PIN"), true);
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")},
                                   {802, QStringLiteral("ann@example.org")},
                                   {805, QStringLiteral("www.example.org")}});
    setValue(entry, wiki, linkedURL);
    setValue(entry, gone, goneURL);
    setValue(entry, other, otherURL);
    setValue(entry, plain, QStringLiteral("blue"));
    setValue(entry, pin, QStringLiteral("www.secret.example"));
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    // The hook has to be in place before the first hover, as hoverValue reads nothing but what it
    // collects.
    editor->PopupHintHook = [this](QPoint, const QString &Text) { hints << Text; };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->isVisible(); }));

    const QString full = ItemFullTextByURL(*db, linkedURL);
    // With eight lines or fewer the cut made by LeadingLines would change nothing and the first
    // case would prove little.
    ASSERT_GT(full.split(u'\n').size(), 8) << "the linked entry's text is longer than the hint";
    const QString gap = QStringLiteral("\r\n\r\n  ");
    const struct
    {
        qint32 field;
        QString hint;
        // Separate from the hint because the two can disagree: the link to the missing entry gives
        // no hint but still shows the hand.
        bool hand;
    } cases[] = {
        {wiki, LeadingLines(full, 8) + gap + LangText(587), true},
        {gone, QString(), true}, // an item of this database that is not there: no hint
        {other, otherURL + gap + LangText(416), true},
        {805, QStringLiteral("http://www.example.org") + gap + LangText(416), true},
        {802, QString(), false}, // the user name's tag editor covers its cell
        {plain, QString(), false},
        {pin, QString(), false}, // a masked value is never a link
    };
    for (const auto &c : cases) {
        const int row = rowOf(editor, c.field);
        ASSERT_GE(row, 0) << c.field;
        if (c.field == 802)
            continue;
        EXPECT_EQ(hoverValue(editor, row).toStdString(), c.hint.toStdString()) << c.field;
        // Reads the cursor that the hover just above left behind, so it must stay after the
        // hoverValue call.
        EXPECT_EQ(editor->PersonalSG->viewport()->cursor().shape(),
                  c.hand ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << c.field;
    }
    // The ninth step lies beyond the first eight lines, so its absence confirms the cut
    // independently of LeadingLines.
    EXPECT_FALSE(hoverValue(editor, rowOf(editor, wiki)).contains(QStringLiteral("go 9")));
    // The groups row and the names are no links.
    EXPECT_EQ(hoverValue(editor, editor->Rows().GroupsRow), QString());
    // hoverValue aims at column 1, so the move over a name in column 0 is done by hand. The hook
    // must still be called, with an empty text; the check for that also protects the last() below.
    hints.clear();
    const QRect name = editor->PersonalSG->visualItemRect(editor->PersonalSG->item(rowOf(editor, 805), 0));
    QTest::mouseMove(editor->PersonalSG->viewport(), name.center());
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QString());
}

// The plain click comes first and is checked before the other, because the opened addresses pile
// up in one list. The final comparison therefore also proves that Ctrl+click opened the link
// exactly once.
TEST_F(PassEditGridTest, CtrlClickOpensTheValuesLinkAndAPlainClickDoesNot)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}, {805, QStringLiteral("www.example.org")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->isVisible(); }));
    QStringList opened;
    // The handler refers to the local list, so it is taken off again right after the clicks,
    // before the list goes out of scope.
    SetOpenLinkTargetHandler([&opened](const QString &URL) {
        opened << URL;
        // A desktop that answers as for a file that is gone must not take the window down.
        throw Exception(QStringLiteral("dontremove"));
    });
    const QRect cell = editor->PersonalSG->visualItemRect(editor->PersonalSG->item(editor->Rows().URLRow, 1));
    QTest::mouseClick(editor->PersonalSG->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(editor->PersonalSG->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    SetOpenLinkTargetHandler(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.example.org")});
    EXPECT_EQ(editor->RowValue(editor->Rows().URLRow), QStringLiteral("www.example.org"));
}

// The order of the rounds matters: "keep" saves the entry with its link intact, which the "remove"
// round then needs. The other way round, the second editor would open without a link and the check
// on the title's text would stop the test.
TEST_F(PassEditGridTest, CtrlClickOnAMissingFilesLinkInTheTitleCanDropTheLink)
{
    // The file is there when the title is shown (so its link is a live one) and gone when clicked.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString gone = files.filePath(QStringLiteral("plan.pdf"));
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(entry));
        ASSERT_EQ(list.Count(), 1);
        // The link covers just the word "Plan", so the plain text reads "Plan of the shop" with or
        // without it.
        list.Get(0)->SetFieldByIDHTML(801, QStringLiteral("<a href=\"%1\">Plan</a> of the shop").arg(gone));
        list.Get(0)->Store(false);
    }
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "remove" : "keep");
        // Created anew in each round, since the round before deleted it.
        QFile file(gone);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        TPassEditDialog *editor = openEditor(entry);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->isVisible(); }));
        TTagEditFrame *title = editor->RowEditor(editor->Rows().TitleRow);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(title->SaveTagText().contains(gone));
        // Must happen between showing the title and clicking it: the editor has taken the link as
        // live, and the click then meets a missing file.
        ASSERT_TRUE(QFile::remove(gone));
        QStringList opened;
        // The text of the exception carries the answer back to the editor: "remove" drops the
        // link, "dontremove" leaves it.
        SetOpenLinkTargetHandler([&opened, remove](const QString &URL) {
            opened << URL;
            throw Exception(remove ? QStringLiteral("remove") : QStringLiteral("dontremove"));
        });
        // On the link's first letter.
        QTextCursor at(title->RichViewEdit->document());
        // Position 1 is between "P" and "l", so the caret's rectangle falls inside the link and
        // not on its outer edge.
        at.setPosition(1);
        title->RichViewEdit->setTextCursor(at);
        const QPoint point = title->RichViewEdit->cursorRect(at).center();
        QTest::mouseClick(title->RichViewEdit->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        SetOpenLinkTargetHandler(nullptr);
        EXPECT_EQ(opened, QStringList{gone});
        EXPECT_EQ(title->SaveTagText().contains(gone), !remove);
        // Holds in both rounds: dropping the link must leave its words in the title.
        EXPECT_TRUE(title->RichViewEdit->toPlainText().startsWith(QStringLiteral("Plan of the shop")));
        // OK ends with the editor being deleted, so a guarded pointer is needed to watch for it.
        // Neither editor nor title may be used after the wait.
        const QPointer<TPassEditDialog> open(editor);
        ASSERT_TRUE(editor->OKBtnClick());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return open.isNull(); })) << "OK closes the window";
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(entry));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->GetFieldByIDHTML(801).contains(gone), !remove);
    }
}

TEST_F(PassEditGridTest, EndTakesUpTheValuesEditingAgain)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}, {805, QStringLiteral("www.example.org")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->isVisible(); }));
    editor->activateWindow();
    const int row = editor->Rows().URLRow;
    // Column 0 holds the name, so the current cell has no value being edited and End has something
    // to start.
    editor->PersonalSG->setCurrentCell(row, 0);
    editor->PersonalSG->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->PersonalSG->hasFocus(); }));
    ASSERT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "no value is being edited";
    QTest::keyClick(editor->PersonalSG, Qt::Key_End);
    QLineEdit *cell = nullptr;
    // The assignment inside the condition is intended: the wait ends when a line edit has the
    // focus, and cell then points to it for the checks below.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return (cell = qobject_cast<QLineEdit *>(QApplication::focusWidget())); }));
    EXPECT_EQ(editor->PersonalSG->currentRow(), row);
    EXPECT_EQ(editor->PersonalSG->currentColumn(), 1);
    EXPECT_EQ(cell->text(), QStringLiteral("www.example.org"));
    // The title's tag editor takes the caret at its end.
    editor->PersonalSG->setCurrentCell(editor->Rows().TitleRow, 0);
    editor->PersonalSG->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->PersonalSG->hasFocus(); }));
    QTest::keyClick(editor->PersonalSG, Qt::Key_End);
    TTagEditFrame *title = editor->RowEditor(editor->Rows().TitleRow);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return title->RichViewEdit->hasFocus(); }));
    // The caret stands behind the last letter, at position 4 for "Shop".
    EXPECT_EQ(title->RichViewEdit->textCursor().position(), QStringLiteral("Shop").size());
}

// Drags the handle to several heights and compares the upper pane with the height its contents
// need. The limit has to follow when a field goes and when the tags line appears, while a smaller
// height chosen by the user has to stay.
TEST_F(PassEditGridTest, TheSplitterNeverGivesTheGridMoreThanItsRows)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->isVisible(); }));
    // Makes the splitter much taller than the few rows, so that a drag to 800 asks for more than
    // the grid can use.
    editor->resize(editor->width(), 900);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->Splitter1->height() > 600; }));
    // The user drags the handle so that the grid would be Grid high.
    const auto dragTo = [&](int Grid) {
        QSplitterHandle *handle = editor->Splitter1->handle(1);
        const QPoint from = handle->rect().center();
        // The distance is the wanted height less the present one: from a pane 300 high, a drag to
        // 800 moves the pointer 500 down, and a drag to 200 moves it 100 up.
        const QPoint to = from + QPoint(0, Grid - editor->Splitter1->widget(0)->height());
        // The splitter handle ignores moves without the left button held and works from the global
        // position, so both are given explicitly.
        const auto send = [handle](QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
            QMouseEvent event(Type, At, handle->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    };
    // What the page shows: the grid's pane, and the notes filling the rest.
    const auto gridHeight = [&] {
        // Checked on every reading, since a pane limited in height could otherwise leave a gap
        // that the height alone would not show. EXPECT is used because a lambda that returns a
        // value cannot contain ASSERT.
        EXPECT_EQ(editor->Splitter1->widget(0)->height() + editor->Splitter1->handleWidth() +
                      editor->NotesMem->height(),
                  editor->Splitter1->height())
            << "no empty space under the grid";
        return editor->Splitter1->widget(0)->height();
    };
    const auto rowsHeight = [&] {
        // The frame counts at the top and at the bottom: a frame of 1 and six rows of 24 make 2 +
        // 144 = 146.
        int rows = 2 * editor->PersonalSG->frameWidth();
        for (int r = 0; r < editor->PersonalSG->rowCount(); ++r)
            rows += editor->PersonalSG->rowHeight(r);
        return rows;
    };
    dragTo(800);
    EXPECT_EQ(gridHeight(), rowsHeight());
    // A field taken away takes its row's height with it.
    const int before = rowsHeight();
    // The delete button works on the current row, so the field's row is made current first.
    editor->PersonalSG->setCurrentCell(rowOf(editor, 805), 1);
    editor->DelFieldBtnClick();
    ASSERT_LT(rowsHeight(), before);
    QApplication::processEvents();
    // No drag comes before this check: the pane has to shrink by itself once the row is gone.
    EXPECT_EQ(gridHeight(), rowsHeight());
    const int smaller = rowsHeight() - 20;
    // Below the pane's own minimum the splitter would stop the drag, and the next check would fail
    // for a reason unrelated to the user's choice.
    ASSERT_GT(smaller, editor->Splitter1->widget(0)->minimumSizeHint().height());
    dragTo(smaller);
    EXPECT_EQ(gridHeight(), smaller) << "smaller is the user's choice";
    // Tags over the grid take their line on top of the rows.
    editor->AddTag(QStringLiteral("work"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->ForTagsPan->isVisible(); }));
    dragTo(800);
    EXPECT_EQ(gridHeight(), rowsHeight() + editor->ForTagsPan->sizeHint().height());

    // The handle: a filled bar with a line along its top.
    QSplitterHandle *handle = editor->Splitter1->handle(1);
    ASSERT_GE(handle->height(), 3);
    const QImage bar = handle->grab().toImage();
    const QPalette colours = handle->palette();
    EXPECT_EQ(bar.pixel(bar.width() / 2, 0), colours.color(QPalette::Mid).rgb());
    EXPECT_EQ(bar.pixel(bar.width() / 2, bar.height() - 1), colours.color(QPalette::Window).rgb());
}

} // namespace

namespace {

// The status list's items as the box's own delegate paints them, on the box's palette.
QImage paintStatusItem(QComboBox *Box, int Row, bool Chosen)
{
    // Calls the delegate directly, so the list need not be popped up. The order counts: initFrom
    // fills the option from the view, and the lines after it replace palette, font, rectangle and
    // state.
    QStyleOptionViewItem option;
    option.initFrom(Box->view());
    option.palette = Box->palette();
    option.font = Box->font();
    option.rect = QRect(0, 0, 160, 24);
    // The item is marked enabled even when the box is not, so a grey text has to come from the box
    // or its palette and not from this option.
    option.state = QStyle::State_Enabled | (Chosen ? QStyle::State_Selected : QStyle::State_None);
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A colour foreign to the list: a pixel the delegate fails to paint stays magenta and does not
    // match the base or frame colour.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    Box->itemDelegate()->paint(&painter, option, Box->model()->index(Row, 0));
    return image;
}

// The leftmost column (inside the frame's place) holding a pixel other than Base, -1 for none.
int firstInkColumn(const QImage &Image, const QColor &Base)
{
    // Leaves out the outermost pixel on each side, where the frame is drawn; in a 160 by 24 image
    // it looks at columns 1 to 158 and rows 1 to 22. Going column by column makes the first hit
    // the leftmost one.
    for (int x = 1; x < Image.width() - 1; ++x)
        for (int y = 1; y < Image.height() - 1; ++y)
            if (Image.pixelColor(x, y) != Base)
                return x;
    return -1;
}

TEST_F(PassEditGridTest, TheStatusListFramesTheChosenItemAndGreysADisabledBox)
{
    const qint64 entry = addEntry({{801, QStringLiteral("Shop")}});
    TPassEditDialog *editor = openEditor(entry);
    ASSERT_NE(editor, nullptr);
    QComboBox *box = editor->StatusCB;
    ASSERT_GE(box->count(), 2);
    const QPalette colours = box->palette();
    const QColor base = colours.color(QPalette::Base);
    // Taken from the active group by name, so the expected frame colour does not depend on whether
    // the test window is active.
    const QColor frame = colours.color(QPalette::Active, QPalette::Highlight);
    // If the two colours were equal, the corner checks could not tell a framed item from a plain
    // one.
    ASSERT_NE(base, frame);

    const QImage plain = paintStatusItem(box, 0, false);
    const QImage chosen = paintStatusItem(box, 0, true);
    // Corners: the chosen item has its frame all round, the other none; neither is filled.
    for (const QPoint corner : {QPoint(0, 0), QPoint(159, 0), QPoint(0, 23), QPoint(159, 23)}) {
        EXPECT_EQ(plain.pixelColor(corner), base);
        EXPECT_EQ(chosen.pixelColor(corner), frame);
    }
    EXPECT_EQ(chosen.pixelColor(80, 1), base) << "framed, not filled";
    // The text starts 6 px in.
    const int ink = firstInkColumn(plain, base);
    // A range, because a letter's first inked pixel may lie slightly to the right of where its
    // text begins.
    EXPECT_GE(ink, 6);
    EXPECT_LE(ink, 9);

    // A disabled box draws the same text in another (grey) colour.
    box->setEnabled(false);
    const QImage grey = paintStatusItem(box, 0, false);
    box->setEnabled(true);
    EXPECT_NE(grey, plain);
    // The background is read from the grey image itself, as a disabled palette may have another
    // base colour. The same first column shows that the text has not moved.
    EXPECT_EQ(firstInkColumn(grey, grey.pixelColor(1, 1)), ink);
}

// The field ids of the editor's rows, in the grid's order.
QList<qint32> pegRowFields(TPassEditDialog *Editor)
{
    QList<qint32> ids;
    // Field rows lie above the groups row, which therefore ends the walk. A row without a
    // definition is listed as 0, keeping list positions equal to row numbers.
    for (int row = 0; row < Editor->Rows().GroupsRow; ++row)
        ids << (Editor->RowDefinition(row) ? Editor->RowDefinition(row)->idField() : 0);
    return ids;
}

// Follows each drag through three stages: the open editor, the stored definitions after OK, and
// the editor of another entry. The order belongs to the field definitions, not to the entry, so
// all three must agree.
TEST_F(PassEditGridTest, ARowDraggedByItsNameTakesItsNewPlaceForEveryEntry)
{
    const struct
    {
        const char *what;
        qint32 dragged;
        qint32 onto; // 0: the groups row
        // The direction of the drag decides the side. Starting from 801, 802, 803, 805, moving 805
        // up onto 802 puts it before 802, while moving 802 down onto 805 puts it after 805.
        QList<qint32> order;
    } cases[] = {
        {"the address above the user name", 805, 802, {801, 805, 802, 803}},
        {"the user name below the address", 802, 805, {801, 803, 805, 802}},
        {"onto the groups row: nothing moves", 803, 0, {801, 802, 803, 805}},
    };
    for (const auto &c : cases) {
        {
            // Every case starts from the standard order.
            TPassEntryFieldList defs(db.get());
            // The case before has saved its own order in the same database, so the positions are
            // set back to 0 to 3 before an editor is opened.
            defs.LoadAll();
            qint32 position = 0;
            for (qint32 id : {801, 802, 803, 805})
                if (TBaseField *def = defs.FindField(id))
                    def->SetIndex(position++);
            defs.Store(false);
        }
        const qint64 entry = addEntry({{801, QStringLiteral("Mail")},
                                       {802, QStringLiteral("ann")},
                                       {805, QStringLiteral("https://mail.example.org")}});
        QPointer<TPassEditDialog> editor = openEditor(entry);
        ASSERT_TRUE(editor) << c.what;
        ASSERT_EQ(pegRowFields(editor), (QList<qint32>{801, 802, 803, 805})) << c.what;
        QTableWidget *grid = editor->PersonalSG;
        const int onto = c.onto ? rowOf(editor, c.onto) : editor->Rows().GroupsRow;
        // Both points are in column 0, as rows are dragged by their names, and both are taken
        // before the press, while the rows are still in their old places.
        const QPoint from = grid->visualItemRect(grid->item(rowOf(editor, c.dragged), 0)).center();
        const QPoint to = grid->visualItemRect(grid->item(onto, 0)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(grid->viewport(), (from + to) / 2);
        QTest::mouseMove(grid->viewport(), to);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(pegRowFields(editor), c.order) << c.what;
        EXPECT_EQ(editor->FieldOrderChanged, c.onto != 0) << c.what;
        // The remembered row numbers must move along with the rows. In the first case the address
        // is at row 1 and the user name at row 2, just as in the expected list.
        EXPECT_EQ(editor->Rows().UserNameRow, c.order.indexOf(802)) << c.what;
        EXPECT_EQ(editor->Rows().URLRow, c.order.indexOf(805)) << c.what;
        EXPECT_EQ(editor->RowValue(editor->Rows().UserNameRow), QStringLiteral("ann")) << c.what;
        editor->OKBtn->click();
        // Waits for the editor to go, so that the load below sees what OK has saved.
        ASSERT_TRUE(cardtest::EditorGone(editor)) << c.what;

        TPassEntryFieldList defs(db.get());
        defs.LoadEnabled();
        QList<qint32> stored;
        // 899 is skipped because the expected orders do not list it.
        for (const QString &id : defs.GetEnabledID().split(u','))
            if (const qint32 field = id.toInt(); field != 899)
                stored << field;
        EXPECT_EQ(stored, c.order) << c.what << ": a fresh load of the definitions";
        // Another entry shows its rows in the new order as well.
        const qint64 other = addEntry({{801, QStringLiteral("Forum")}});
        editor = openEditor(other);
        ASSERT_TRUE(editor) << c.what;
        EXPECT_EQ(pegRowFields(editor), c.order) << c.what;
        EXPECT_EQ(storedValue(entry, 802), QStringLiteral("ann")) << c.what;
        // Closed without OK, so this second editor saves nothing and the next case starts with no
        // editor open.
        delete editor.data();
    }
}

// Repeats the upward drag of 805 onto 802 that moves the row in an editable entry, so an unchanged
// order here is due to the read-only status.
TEST_F(PassEditGridTest, TheRowsOfAReadOnlyEntryCannotBeDragged)
{
    const qint64 entry =
        addEntry({{801, QStringLiteral("Mail")}, {805, QStringLiteral("https://mail.example.org")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(entry));
        // Set and stored before the editor is opened, which then loads the entry as read-only; the
        // check on EditorReadOnly confirms it.
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    QPointer<TPassEditDialog> editor = openEditor(entry);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->EditorReadOnly());
    const QList<qint32> before = pegRowFields(editor);
    QTableWidget *grid = editor->PersonalSG;
    const QPoint from = grid->visualItemRect(grid->item(rowOf(editor, 805), 0)).center();
    const QPoint to = grid->visualItemRect(grid->item(rowOf(editor, 802), 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), to);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(pegRowFields(editor), before);
    EXPECT_FALSE(editor->FieldOrderChanged);
}

} // namespace
