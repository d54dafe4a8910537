// The rows of the note tree on a real database: their texts (sub-note counts, default titles,
// section captions), the favourite star, double clicks after a fold, renaming in place, row
// heights, and screenshots of a tree with sub-notes, icons, tags and favourites and of the
// recent-notes sections in the light and the dark look.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/window_look.h"
#include "modules/notes/notes_services.h"
#include "modules/notes/core/note_header_rules.h"
#include "modules/notes/core/note_tree_input.h"
#include "modules/notes/note_row_delegate.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

namespace {

TDateTime treeNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

class NotesTreeTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        NotesFormTest::SetUp();
        LastCollExpandTick = 0;
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        ResetSettings();
        ApplyProgramLook(false);
        LastCollExpandTick = 0;
        NotesServices().EditNotes = nullptr;
    }

    qint64 storeNoteWith(qint32 Tree, const QString &Title, qint64 Parent, const QString &Tags, bool Favorite,
                         int Icon = 0, TDateTime Viewed = 0)
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        if (Parent != 0)
            note->SetidParent(Parent);
        note->SetTags(Tags);
        note->SetFavorite(Favorite);
        note->SetIconIndex(Icon);
        if (Viewed != 0)
            note->SetLastViewed(Viewed);
        note->Store(false);
        return note->idItem();
    }
    void rebuild()
    {
        const int before = rebuilds;
        form->RebuildNoteTree(false, QString());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    }
    QModelIndex indexOf(qint64 ID) const { return form->NotesModel->indexOf(noteNode(ID)); }
    QRect rowRect(qint64 ID) const { return form->NotesVT->visualRect(indexOf(ID)); }
    QString rowText(qint64 ID) const { return form->NoteRowText(*noteNode(ID)); }
    QString staticText(qint64 ID) const { return form->NoteRowStaticText(*noteNode(ID)); }
    // The row under the mouse shows its star there.
    QRect hoveredStar(qint64 ID)
    {
        form->NotesVT->setHotIndex(indexOf(ID));
        return form->NotesDelegate->RowLayout(indexOf(ID)).Star;
    }
    QImage viewportImage() const { return form->NotesVT->viewport()->grab().toImage(); }
    static int inkedPixels(const QImage &Image, const QRect &Area, const QColor &Base)
    {
        int count = 0;
        const QRect r = Area.intersected(Image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Image.pixelColor(x, y).rgb() != Base.rgb())
                    ++count;
        return count;
    }
};

// The texts of note rows: the sub-note count follows ShowSubCount and counts every row below, and a
// note still called by the default title shows its first line while it is in the editor.
TEST_F(NotesTreeTest, NoteRowTexts)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 roses = storeNote(home, "Roses", garden);
    storeNote(home, "Red roses", roses);
    storeNote(home, "Tulips", garden);
    const qint64 fresh = storeNote(home, LangText(410), 0, {"Shopping list\nmilk and bread"});
    Settings::Notes.ShowSubCount = true;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));

    const struct
    {
        qint64 ID;
        bool ShowSubCount;
        const char *Text;
        const char *Static;
    } cases[] = {
        {garden, true, "Garden", "3"}, {roses, true, "Roses", "1"}, {fresh, true, "New note", ""},
        {garden, false, "Garden", ""}, {roses, false, "Roses", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Settings::Notes.ShowSubCount = c.ShowSubCount;
        EXPECT_EQ(rowText(c.ID), QString::fromUtf8(c.Text));
        EXPECT_EQ(staticText(c.ID), QString::fromUtf8(c.Static));
    }
    // In the editor the default-titled note reads as its first line, for screen readers too.
    ASSERT_NO_FATAL_FAILURE(focusNote(fresh));
    EXPECT_EQ(rowText(fresh), QStringLiteral("Shopping list"));
    EXPECT_EQ(form->NotesModel->data(indexOf(fresh), Qt::DisplayRole).toString(),
              QStringLiteral("Shopping list"));
    EXPECT_EQ(form->NotesDelegate->RowTitleHTML(*noteNode(fresh)), QStringLiteral("Shopping list"));
    // Once another note is in the editor, it is "New note" again.
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    EXPECT_EQ(rowText(fresh), QStringLiteral("New note"));
}

// Section captions in capitals; a folded one adds the number of rows under it, and a double click
// on it folds and unfolds it.
TEST_F(NotesTreeTest, SectionRowTexts)
{
    const qint32 home = makeNotebook("Home");
    const TDateTime today = std::floor(treeNow());
    storeNoteWith(home, "Morning", 0, QString(), false, 0, today + 0.3);
    storeNoteWith(home, "Noon", 0, QString(), false, 0, today + 0.5);
    storeNoteWith(home, "Evening before", 0, QString(), false, 0, today - 0.2);
    ASSERT_NO_FATAL_FAILURE(open(true));
    Settings::Notes.FilterType = Notes::nqfViewed;
    ASSERT_NO_FATAL_FAILURE(rebuild());
    TTreeNode *root = form->NotesModel->root();
    TTreeNode *todayRow = nullptr;
    TTreeNode *yesterdayRow = nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->kind == Notes::NoteSectionRowKind(0))
            todayRow = root->child(i);
        if (root->child(i)->kind == Notes::NoteSectionRowKind(1))
            yesterdayRow = root->child(i);
    }
    ASSERT_NE(todayRow, nullptr);
    ASSERT_NE(yesterdayRow, nullptr);
    const QString todayText = LangTextPart(6242, 0).toUpper();
    const QString yesterdayText = LangTextPart(6242, 1).toUpper();
    const QModelIndex todayIndex = form->NotesModel->indexOf(todayRow);
    EXPECT_EQ(form->NoteRowText(*todayRow), todayText);
    EXPECT_EQ(form->NoteRowText(*yesterdayRow), yesterdayText);
    EXPECT_EQ(form->NoteRowStaticText(*todayRow), QString());

    // A double click on the caption folds the section and remembers it folded.
    const QPoint caption = form->NotesVT->visualRect(todayIndex).center();
    QTest::mouseDClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    EXPECT_FALSE(form->NotesVT->isExpanded(todayIndex));
    EXPECT_EQ(form->NoteRowText(*todayRow), todayText + QStringLiteral(" (2)"));
    EXPECT_TRUE(Notes::NoteSectionCollapsed(Settings::Notes.CollapsedSections, 0));
    QTest::mouseDClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    EXPECT_TRUE(form->NotesVT->isExpanded(todayIndex));
    EXPECT_EQ(form->NoteRowText(*todayRow), todayText);

    // The context menu's entries fold and unfold every section.
    form->GrCollapseMIClick();
    EXPECT_FALSE(form->NotesVT->isExpanded(todayIndex));
    EXPECT_FALSE(form->NotesVT->isExpanded(form->NotesModel->indexOf(yesterdayRow)));
    EXPECT_EQ(form->NoteRowText(*yesterdayRow), yesterdayText + QStringLiteral(" (1)"));
    form->GrExpandMIClick();
    EXPECT_TRUE(form->NotesVT->isExpanded(todayIndex));
    EXPECT_TRUE(form->NotesVT->isExpanded(form->NotesModel->indexOf(yesterdayRow)));
    EXPECT_EQ(Settings::Notes.CollapsedSections, 0);
}

// The star of the row under the mouse toggles the favourite and stores it; in the favourites
// filter the tree is rebuilt at once, and an empty one says how to add favourites.
TEST_F(NotesTreeTest, TheStarTogglesTheFavourite)
{
    const qint32 home = makeNotebook("Home");
    const qint64 plain = storeNoteWith(home, "Plain", 0, QString(), false);
    const qint64 starred = storeNoteWith(home, "Starred", 0, QString(), true);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    const auto storedFavourite = [&](qint64 ID) {
        return db->ReadFieldAsInteger(
            QStringLiteral("select Favorite from NoteUserDataView where idNote=:P0"), ID);
    };

    const QRect star = hoveredStar(plain);
    ASSERT_TRUE(star.isValid());
    QTest::mouseClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier, star.center());
    EXPECT_TRUE(TNotesForm::NodeNote(noteNode(plain))->Favorite());
    EXPECT_EQ(storedFavourite(plain), 1);
    // A click beside the star leaves it alone.
    QTest::mouseClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                      star.center() - QPoint(star.width() * 3, 0));
    EXPECT_TRUE(TNotesForm::NodeNote(noteNode(plain))->Favorite());

    // The favourites filter: both show; taking the star away hides a note at once.
    Settings::Notes.FilterType = Notes::nqfFavorites;
    ASSERT_NO_FATAL_FAILURE(rebuild());
    ASSERT_EQ(form->DisplayedNoteCount(), 2);
    for (const qint64 id : {starred, plain}) {
        const int before = rebuilds;
        const QRect rect = hoveredStar(id);
        QTest::mouseClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        ASSERT_GT(rebuilds, before);
        EXPECT_EQ(noteNode(id), nullptr);
        EXPECT_EQ(storedFavourite(id), 0);
    }
    EXPECT_EQ(form->DisplayedNoteCount(), 0);
    // The empty filter's text lies in the middle of the tree.
    QWidget *overlay = form->NotesVT->viewport()->findChild<QWidget *>(QStringLiteral("NotesEmptyText"));
    ASSERT_NE(overlay, nullptr);
    const QImage image = overlay->grab().toImage();
    const QColor base = form->NotesVT->palette().color(QPalette::Base);
    EXPECT_GT(inkedPixels(image, image.rect().adjusted(20, 20, -20, -20), base), 50);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_tree_no_favourites"));
}

// A double click that follows a fold within a second does nothing; later it opens the note, and
// on empty space it adds a top-level note (but not right after another double click).
TEST_F(NotesTreeTest, DoubleClicksAfterAFoldDoNothing)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    storeNote(home, "Roses", garden);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    qint64 clock = 50000000;
    form->NotesClock = [&clock] { return clock; };
    int edits = 0;
    NotesServices().EditNotes = [&edits](const QString &) { ++edits; };
    QWidget *viewport = form->NotesVT->viewport();

    form->NotesVT->collapse(indexOf(garden));
    ASSERT_EQ(LastCollExpandTick, clock);
    const struct
    {
        qint64 Later; // after the step before
        int Edits;    // edits asked for so far
    } steps[] = {{0, 0}, {999, 0}, {1000, 1}, {400, 1}, {1500, 2}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Later);
        clock += step.Later;
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, rowRect(garden).center());
        EXPECT_EQ(edits, step.Edits);
    }

    // Empty space below the rows: a new top-level note, stored and focused.
    const QPoint empty(viewport->width() / 2, viewport->height() - 5);
    ASSERT_FALSE(form->NotesVT->indexAt(empty).isValid());
    const int notesBefore = db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView"));
    clock += 2000;
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, empty);
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->FocusedNote() && form->FocusedNote()->Title() == LangText(410); }));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView")), notesBefore + 1);
    EXPECT_EQ(form->FocusedNote()->idParent(), 0);
    EXPECT_EQ(form->FocusedNote()->idTree(), home);
    // Right after it another double click there adds nothing.
    clock += 300;
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, empty);
    QCoreApplication::processEvents();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView")), notesBefore + 1);
    EXPECT_EQ(edits, 2);
}

// F2 opens the title editor on the focused row; what is typed is stored as the note's title.
TEST_F(NotesTreeTest, RenamingANoteInPlace)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    form->NotesVT->setFocus();
    QTest::keyClick(form->NotesVT, Qt::Key_F2);
    ASSERT_TRUE(form->NotesVT->IsEditing());
    auto *editor = dynamic_cast<TVTTagTextEdit *>(form->NotesVT->EditLink());
    ASSERT_NE(editor, nullptr);
    // Never lower than the least height for the font size.
    EXPECT_GE(editor->GetBounds().height(), Notes::NoteTitleEditorMinHeight(Settings::MainForm.FontSize));
    QWidget *typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typing, QStringLiteral("Vegetables"));
    QTest::keyClick(typing, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return db->ReadFieldAsString(QStringLiteral("select Title from NoteEditView where idNote=:P0"),
                                     garden) == QLatin1String("Vegetables");
    }));
    EXPECT_FALSE(form->NotesVT->IsEditing());
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return noteNode(garden) && rowText(garden) == QLatin1String("Vegetables"); }));
}

// Row heights: the hidden quick-add row takes none, the first row two pixels more, and a note whose
// tag chips do not fit beside its title takes a second line.
TEST_F(NotesTreeTest, RowHeights)
{
    const qint32 home = makeNotebook("Home");
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("tag number %1").arg(i);
    const qint64 first = storeNoteWith(home, "First", 0, QString(), false);
    const qint64 fewTags = storeNoteWith(home, "Few", 0, QStringLiteral("home"), false);
    const qint64 manyTags = storeNoteWith(home, "Many", 0, many.join(u','), false);
    const qint64 plain = storeNoteWith(home, "Plain", 0, QString(), false);
    Settings::Notes.QuickAdd = true;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    const int line = form->NotesDelegate->DefaultRowHeight();

    TTreeNode *root = form->NotesModel->root();
    ASSERT_GT(root->childCount(), 0);
    ASSERT_EQ(root->child(0)->kind, Notes::nrkAddNewIdle);
    EXPECT_EQ(form->NotesVT->visualRect(form->NotesModel->indexOf(root->child(0))).height(), 0);
    const struct
    {
        qint64 ID;
        int Lines;
        const char *What;
    } rows[] = {
        {first, 1, "no tags"},
        {fewTags, 1, "tags that fit"},
        {manyTags, 2, "tags on a second line"},
        {plain, 1, "no tags"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        // The first row under the hidden quick-add row keeps two pixels clear of the tree's top.
        const int extra = indexOf(row.ID).row() == 1 ? 2 : 0;
        EXPECT_EQ(rowRect(row.ID).height(), row.Lines * line + extra);
        EXPECT_EQ(form->NotesDelegate->RowLayout(indexOf(row.ID)).TwoLines, row.Lines == 2);
    }
    EXPECT_TRUE(indexOf(first).row() == 1 || indexOf(fewTags).row() == 1 || indexOf(manyTags).row() == 1 ||
                indexOf(plain).row() == 1);
    // The chips of the two-line row lie below its title; the others beside it.
    const TNoteRowDelegate::TNoteRowLayout two = form->NotesDelegate->RowLayout(indexOf(manyTags));
    EXPECT_GE(two.Chips.top(), two.Text.bottom());
    const TNoteRowDelegate::TNoteRowLayout one = form->NotesDelegate->RowLayout(indexOf(fewTags));
    EXPECT_GT(one.Chips.left(), one.Text.left());
    EXPECT_LT(one.Chips.top(), one.Text.bottom());
}

// A link in the focused note's title opens on a click; the hints name the star, the sub-note count
// and otherwise show the note's text.
TEST_F(NotesTreeTest, LinksAndHintsOfARow)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden", 0, {"Dig the beds in autumn"});
    storeNote(home, "Roses", garden);
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(garden));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTitleHTML(QStringLiteral("Garden <a href=\"https://example.org/beds\">beds</a>"));
        list.Items(0)->Store(false);
    }
    Settings::Notes.ShowSubCount = true;
    QStringList opened;
    SetOpenLinkTargetHandler([&opened](const QString &URL) { opened << URL; });
    auto restore = qScopeGuard([] { SetOpenLinkTargetHandler(nullptr); });
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    form->NotesVT->viewport()->repaint();

    const TNoteRowDelegate::TNoteRowLayout row = form->NotesDelegate->RowLayout(indexOf(garden));
    QPoint onLink;
    for (int x = row.Text.left(); x < row.Text.right() && onLink.isNull(); ++x)
        if (!form->NotesDelegate->TitleLinkAt(indexOf(garden), QPoint(x, row.Text.center().y())).isEmpty())
            onLink = QPoint(x + 2, row.Text.center().y());
    ASSERT_FALSE(onLink.isNull());
    // The link cursor over the link only.
    QTest::mouseMove(form->NotesVT->viewport(), onLink);
    EXPECT_EQ(form->NotesVT->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(form->NotesVT->viewport(), QPoint(row.Text.left() + 2, row.Text.center().y()));
    EXPECT_NE(form->NotesVT->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    EXPECT_EQ(opened, QStringList({"https://example.org/beds"}));
    // Not on the title's plain words.
    QTest::mouseClick(form->NotesVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.Text.left() + 2, row.Text.center().y()));
    EXPECT_EQ(opened.size(), 1);

    const struct
    {
        QPoint At;
        QString Hint;
    } hints[] = {
        {row.Star.center(), LangText(6166)},
        {row.StaticText.center(), LangText(971)},
        {QPoint(row.Text.left() + 2, row.Text.center().y()), QString()}, // the note's text, below
    };
    for (const auto &h : hints) {
        SCOPED_TRACE(h.At.x());
        const QString hint = form->NotesVTHint(h.At);
        if (h.Hint.isEmpty())
            EXPECT_TRUE(hint.contains(QStringLiteral("Dig the beds in autumn"))) << hint.toStdString();
        else
            EXPECT_EQ(hint, h.Hint);
    }
    TNotesForm::NodeNote(noteNode(garden))->SetFavorite(true);
    EXPECT_EQ(form->NotesVTHint(row.Star.center()), LangText(6167));
}

// A note shown only as the context of a search hit is drawn grey; the hit is not.
TEST_F(NotesTreeTest, SearchParentsAreGrey)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 roses = storeNote(home, "Roses", garden);
    storeNote(home, "Tulips", garden);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    form->FindCB->setText(QStringLiteral("roses"));
    ASSERT_NO_FATAL_FAILURE(rebuild());
    ASSERT_TRUE(form->IsSearchParent(garden));
    ASSERT_NE(noteNode(roses), nullptr);
    form->NotesVT->clearSelection();
    form->NotesVT->viewport()->repaint();
    const QImage image = viewportImage();
    const QColor grey(192, 192, 192);
    const auto greyPixels = [&](qint64 ID) {
        const QRect text = form->NotesDelegate->RowLayout(indexOf(ID)).Text;
        int count = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (image.pixelColor(x, y).rgb() == grey.rgb())
                    ++count;
        return count;
    };
    EXPECT_GT(greyPixels(garden), 10);
    EXPECT_EQ(greyPixels(roses), 0);
}

class NotesTreeLookTest : public NotesTreeTest, public ::testing::WithParamInterface<bool>
{
};

// A tree with sub-notes, icons, tags and favourites, the row under the mouse offering its star;
// then the recent-notes sections. The parts a fault would wipe out are checked before each shot.
TEST_P(NotesTreeLookTest, Screenshots)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Notes.ShowSubCount = true;
    const qint32 home = makeNotebook("Home");
    const TDateTime today = std::floor(treeNow());
    const qint64 garden = storeNoteWith(home, "Garden", 0, QStringLiteral("outdoor"), true, 3, today + 0.2);
    const qint64 roses =
        storeNoteWith(home, "Roses", garden, QStringLiteral("spring,roses"), false, 5, today - 0.5);
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(roses));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTitleHTML(
            QStringLiteral("Roses, see <a href=\"https://example.org/prune\">pruning</a>"));
        list.Items(0)->Store(false);
    }
    storeNoteWith(home, "Red roses", roses, QString(), true, 2, today - 3);
    const qint64 tulips = storeNoteWith(home, "Tulips", garden, QString(), false, 6, today - 10);
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(tulips));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetStatus(isPrivate);
        list.Items(0)->Store(false);
    }
    const qint64 recipes = storeNoteWith(home, "Recipes", 0, QString(), false, 1, today - 40);
    storeNoteWith(home, "Bread", recipes, QStringLiteral("baking,weekend,family,flour,yeast,oven"), false, 4);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    form->NotesVT->expandAll();
    const QRect offered = hoveredStar(roses);
    form->NotesVT->viewport()->repaint();

    const QColor base = form->NotesVT->palette().color(QPalette::Base);
    QImage image = viewportImage();
    // The favourite's star, the offered star, the sub-note count and the chips are on screen.
    const TNoteRowDelegate::TNoteRowLayout gardenRow = form->NotesDelegate->RowLayout(indexOf(garden));
    const QColor gardenBack = image.pixelColor(gardenRow.IconsLeft - 4, gardenRow.Text.top() + 1);
    EXPECT_GT(inkedPixels(image, gardenRow.Star, gardenBack), 10);
    EXPECT_GT(inkedPixels(image, gardenRow.StaticText, gardenBack), 3);
    const TNoteRowDelegate::TNoteRowLayout rosesRow = form->NotesDelegate->RowLayout(indexOf(roses));
    const QColor rosesBack = image.pixelColor(rosesRow.IconsLeft - 4, rosesRow.Text.top() + 1);
    EXPECT_GT(inkedPixels(image, offered, rosesBack), 5);
    EXPECT_GT(inkedPixels(image, rosesRow.Chips, rosesBack), 20);
    // The row under the mouse is lit on its title's line only; the chips' line keeps the tree's colour.
    ASSERT_TRUE(rosesRow.TwoLines);
    EXPECT_NE(rosesBack.rgb(), base.rgb());
    EXPECT_EQ(image.pixelColor(rosesRow.IconsLeft - 4, rosesRow.Chips.center().y()).rgb(), base.rgb());
    EXPECT_GT(inkedPixels(image, rosesRow.Icon, rosesBack), 20);
    // The private note's padlock at the right, where a plain note has none.
    const TNoteRowDelegate::TNoteRowLayout tulipsRow = form->NotesDelegate->RowLayout(indexOf(tulips));
    const QRect padlock = tulipsRow.Star.translated(tulipsRow.Star.width(), 0);
    EXPECT_GT(inkedPixels(image, padlock, base), 10);
    const TNoteRowDelegate::TNoteRowLayout redRow =
        form->NotesDelegate->RowLayout(indexOf(noteNode(roses)->child(0)->item->idItem()));
    EXPECT_EQ(inkedPixels(image, redRow.Star.translated(redRow.Star.width(), 0), base), 0);
    EXPECT_EQ(form->FFavoriteStarRect, offered);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_tree_rows") + (dark ? "_dark" : ""));

    // The recent-notes sections, yesterday's folded.
    Settings::Notes.FilterType = Notes::nqfViewed;
    Settings::Notes.CollapsedSections = Notes::SetNoteSectionCollapsed(0, 1, true);
    ASSERT_NO_FATAL_FAILURE(rebuild());
    form->NotesVT->viewport()->repaint();
    image = viewportImage();
    int sections = 0;
    for (TTreeNode *node : form->NotesModel->allNodes()) {
        if (!Notes::NoteRowIsSection(node->kind))
            continue;
        ++sections;
        const QRect rect = form->NotesVT->visualRect(form->NotesModel->indexOf(node));
        const QRect row(0, rect.top(), image.width(), rect.height());
        EXPECT_GT(inkedPixels(image, row.adjusted(32, 0, 0, 0), base), 20) << "caption";
        EXPECT_GT(inkedPixels(image, Notes::NoteSectionGlyphRect(row), base), 3) << "glyph";
    }
    EXPECT_GE(sections, 3);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_tree_sections") + (dark ? "_dark" : ""));
}

INSTANTIATE_TEST_SUITE_P(Looks, NotesTreeLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
