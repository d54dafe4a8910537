// Drags in the note tree on a real database: notes moved and copied with their sub-notes, drops
// the rules refuse, page tabs moved and copied onto notes, text files dropped in, and notes dragged
// out as one .docx file each.

#include "tests/exchange/importexport/notes_html/docx_read_back.h"
#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "modules/notes/core/note_drags.h"
#include "modules/notes/notes_services.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/tabs/tab_control.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

using Source = TNotesForm::TNoteDragSource;

struct NoteRow
{
    QString Title;
    qint64 Parent = 0;
    qint32 Tree = 0;
};

class NotesDropsTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        m_savedTemp = TempFolder;
        TempFolder = dir.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        // As the program fills them.
        NotesServices().ImportNoteTextFiles = [](TDB *DB, QStringList &Files, qint32 idTree) {
            return ImportNoteTextFiles(DB, Files, 0, 0, idTree);
        };
        NotesServices().ExportNotesToFile = [](TNoteList &Notes, const QString &FileName) {
            return ExportNotesToFile(Notes, FileName, false);
        };
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        NotesServices().ImportNoteTextFiles = nullptr;
        NotesServices().ExportNotesToFile = nullptr;
        TempFolder = m_savedTemp;
    }

    // The stored notes of a notebook by id.
    QHash<qint64, NoteRow> storedNotes(qint32 Tree)
    {
        TNoteList list(db.get(), false);
        list.LoadTree(Tree);
        QHash<qint64, NoteRow> rows;
        for (int i = 0; i < list.Count(); ++i)
            rows.insert(list.Items(i)->idItem(), {list.Items(i)->Title(), list.Items(i)->idParent(), Tree});
        return rows;
    }
    // The page texts of a note in its page order.
    QStringList pageTexts(qint64 Note)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        if (list.Count() == 0)
            return {};
        list.Items(0)->LoadTabs(false);
        QStringList names;
        for (int i = 0; i < list.Items(0)->Tabs().Count(); ++i)
            names << list.Items(0)->Tabs().Items(i)->Text();
        return names;
    }

    void select(const QList<qint64> &IDs)
    {
        QItemSelectionModel *selection = form->NotesVT->selectionModel();
        selection->clearSelection();
        for (qint64 id : IDs) {
            TTreeNode *node = noteNode(id);
            ASSERT_NE(node, nullptr) << id;
            selection->select(form->NotesModel->indexOf(node),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // A point in a note's row: its upper edge (above), middle (on) or lower edge (below).
    QPoint rowPoint(qint64 ID, Notes::TNoteDropMode Mode)
    {
        TTreeNode *node = noteNode(ID);
        EXPECT_NE(node, nullptr) << ID;
        if (!node)
            return {};
        const QRect rect = form->NotesVT->visualRect(form->NotesModel->indexOf(node));
        EXPECT_GT(rect.height(), 8);
        switch (Mode) {
        case Notes::ndmAbove:
            return {rect.center().x(), rect.top() + 1};
        case Notes::ndmBelow:
            return {rect.center().x(), rect.bottom() - 1};
        default:
            return rect.center();
        }
    }
    QPoint emptySpace() const
    {
        const QWidget *viewport = form->NotesVT->viewport();
        return {viewport->width() / 2, viewport->height() - 30};
    }

    // A drag entering the tree's viewport, moving to Pos and dropping there, as Qt delivers it.
    bool dragAndDrop(const QMimeData *Data, QPoint Pos, bool Ctrl)
    {
        QWidget *viewport = form->NotesVT->viewport();
        const Qt::KeyboardModifiers mods = Ctrl ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(Pos, actions, Data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(Pos, actions, Data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(Pos), actions, Data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    bool dropRebuilds(const QMimeData *Data, QPoint Pos, bool Ctrl)
    {
        const int before = rebuilds;
        if (!dragAndDrop(Data, Pos, Ctrl))
            return false;
        return qrvltest::waitUntil([&] { return rebuilds > before; });
    }

    QString writeFile(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = dir.filePath(QStringLiteral("in/") + Name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    static std::unique_ptr<QMimeData> filesData(const QStringList &Files)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &file : Files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    }
    static std::unique_ptr<QMimeData> pageTabData(int Tab)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(TabDragMimeType), QByteArray::number(Tab));
        return data;
    }

    QString m_savedTemp;
};

// A parent with two sub-notes Ctrl-dropped on empty space: three new notes of the same shape in
// the focused notebook; the dragged ones stay where they were.
TEST_F(NotesDropsTest, ACtrlDropCopiesNotesWithTheirShape)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden", 0, {"soil"});
    const qint64 roses = storeNote(home, "Roses", garden, {"red"});
    const qint64 tulips = storeNote(home, "Tulips", garden, {"yellow"});
    const qint64 other = storeNote(home, "Other");
    {
        TAttachmentList files(db.get(), roses);
        TAttachment *file = files.AddNew();
        file->SetFileName("bed.txt");
        file->SetData("rows of roses");
        StoreAttachments(files, false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(select({garden}));
    std::unique_ptr<QMimeData> data(form->CreateNotesDragData());
    ASSERT_TRUE(dropRebuilds(data.get(), rowPoint(other, Notes::ndmOn), true));

    const QHash<qint64, NoteRow> stored = storedNotes(home);
    ASSERT_EQ(stored.size(), 7);
    EXPECT_EQ(stored.value(garden).Parent, 0);
    EXPECT_EQ(stored.value(roses).Parent, garden);
    EXPECT_EQ(stored.value(tulips).Parent, garden);
    qint64 gardenCopy = 0;
    QStringList copiedChildren;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it.key() != garden && it->Title == "Garden")
            gardenCopy = it.key();
    ASSERT_NE(gardenCopy, 0);
    EXPECT_EQ(stored.value(gardenCopy).Parent, other) << "dropped onto Other";
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it->Parent == gardenCopy)
            copiedChildren << it->Title;
    copiedChildren.sort();
    EXPECT_EQ(copiedChildren, QStringList({"Roses", "Tulips"}));
    // The copy of Roses has its own copy of the file.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it->Parent == gardenCopy && it->Title == "Roses") {
            TAttachmentList files(db.get(), it.key());
            LoadAttachments(files, true);
            ASSERT_EQ(files.Count(), 1);
            EXPECT_EQ(files.Get(0)->FileName(), "bed.txt");
            EXPECT_EQ(files.Get(0)->Data(), QByteArray("rows of roses"));
        }
    TAttachmentList kept(db.get(), roses);
    LoadAttachments(kept, false);
    EXPECT_EQ(kept.Count(), 1);
    // The copies have their own pages with the text.
    EXPECT_EQ(pageTexts(gardenCopy), QStringList{"soil"});
    // The rebuilt tree shows them and selects the copies.
    TTreeNode *copyRow = noteNode(gardenCopy);
    ASSERT_NE(copyRow, nullptr);
    EXPECT_EQ(TNotesForm::NodeNote(copyRow->parent)->idItem(), other);
    EXPECT_EQ(copyRow->childCount(), 2);
    EXPECT_TRUE(form->NotesVT->selectionModel()->isSelected(form->NotesModel->indexOf(copyRow)));
}

// Moving without Ctrl: below a row takes that row's parent; onto a row makes a sub-note; a note
// never goes into its own branch.
TEST_F(NotesDropsTest, AMoveFollowsTheDropRowAndRefusesTheOwnBranch)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 roses = storeNote(home, "Roses", garden);
    const qint64 kitchen = storeNote(home, "Kitchen");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));

    ASSERT_NO_FATAL_FAILURE(select({garden}));
    std::unique_ptr<QMimeData> data(form->CreateNotesDragData());
    EXPECT_FALSE(dragAndDrop(data.get(), rowPoint(roses, Notes::ndmOn), false));
    EXPECT_FALSE(dragAndDrop(data.get(), rowPoint(garden, Notes::ndmOn), false));
    EXPECT_EQ(storedNotes(home).value(garden).Parent, 0);
    EXPECT_EQ(storedNotes(home).value(roses).Parent, garden);

    ASSERT_NO_FATAL_FAILURE(select({roses}));
    data.reset(form->CreateNotesDragData());
    ASSERT_TRUE(dragAndDrop(data.get(), rowPoint(kitchen, Notes::ndmOn), false));
    EXPECT_EQ(storedNotes(home).value(roses).Parent, kitchen);
    EXPECT_EQ(TNotesForm::NodeNote(noteNode(roses)->parent)->idItem(), kitchen);

    ASSERT_NO_FATAL_FAILURE(select({roses}));
    data.reset(form->CreateNotesDragData());
    ASSERT_TRUE(dragAndDrop(data.get(), rowPoint(garden, Notes::ndmBelow), false));
    EXPECT_EQ(storedNotes(home).value(roses).Parent, 0);
}

// While notes are dragged, the row they would drop onto is marked; a row they may not go to is
// not, and leaving the tree clears the mark.
TEST_F(NotesDropsTest, TheRowADragWouldDropOnIsMarked)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 roses = storeNote(home, "Roses", garden);
    const qint64 kitchen = storeNote(home, "Kitchen");
    storeNote(home, "Cellar");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(select({garden}));
    std::unique_ptr<QMimeData> data(form->CreateNotesDragData());
    QWidget *viewport = form->NotesVT->viewport();
    const auto hover = [&](QPoint Pos) {
        QDragMoveEvent move(Pos, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    };
    QDragEnterEvent enter(rowPoint(kitchen, Notes::ndmOn), Qt::CopyAction | Qt::MoveAction, data.get(),
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());

    EXPECT_FALSE(hover(rowPoint(roses, Notes::ndmOn)));
    EXPECT_FALSE(form->NotesVT->dropTarget().isValid());
    ASSERT_TRUE(hover(rowPoint(kitchen, Notes::ndmOn)));
    EXPECT_EQ(form->NotesModel->nodeOf(form->NotesVT->dropTarget()), noteNode(kitchen));
    EXPECT_EQ(form->NotesVT->dropMode(), TDropMode::OnNode);
    EXPECT_TRUE(form->NotesVT->isMoveDrag());
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_drops_move_onto_row"));
    ASSERT_TRUE(hover(rowPoint(kitchen, Notes::ndmBelow)));
    EXPECT_EQ(form->NotesVT->dropMode(), TDropMode::Below);

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(form->NotesVT->dropTarget().isValid());
    EXPECT_EQ(storedNotes(home).value(garden).Parent, 0) << "hovering moves nothing";
}

// Pressing on a selected row and moving the mouse starts one drag; dropped on another row of the
// tree it moves the notes there, and no file is written for it.
TEST_F(NotesDropsTest, TheMouseDragsTheSelectedNotes)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 kitchen = storeNote(home, "Kitchen");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    QWidget *viewport = form->NotesVT->viewport();
    const QPoint from = rowPoint(garden, Notes::ndmOn);
    const QPoint to = rowPoint(kitchen, Notes::ndmOn);

    bool dropped = false;
    QStringList offered;
    // Through the window system, as a user's hand: the drag needs the button really held.
    QWindow *window = form->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint start = viewport->mapTo(form.get(), from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Runs inside the drag's own event loop: drops where a user would let go, then ends the drag.
    QTimer::singleShot(0, form.get(), [&] {
        auto *drag = form->NotesVT->findChild<QDrag *>();
        if (drag && drag->mimeData()) {
            dropped = dragAndDrop(drag->mimeData(), to, false);
            for (QDirIterator it(TempFolder, {"*.docx"}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();)
                offered << it.next();
        }
        // Let go over the tool bar, which takes no drops.
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(form->width() / 2, 4));
    });
    QTest::mouseMove(window, start + QPoint(0, QApplication::startDragDistance() + 2));

    EXPECT_TRUE(dropped);
    EXPECT_TRUE(offered.isEmpty()) << offered.join(',').toStdString();
    EXPECT_EQ(storedNotes(home).value(garden).Parent, kitchen);
    // After the drag, files from outside are taken again.
    const QString text = writeFile(QStringLiteral("after.txt"), "after");
    std::unique_ptr<QMimeData> files = filesData({text});
    EXPECT_TRUE(dragAndDrop(files.get(), emptySpace(), false));
}

// Note ids that another running copy of the program put on a drag are no notes of this tree.
TEST_F(NotesDropsTest, NotesOfAnotherProcessAreNotMovedHere)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden");
    const qint64 kitchen = storeNote(home, "Kitchen");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(select({garden}));
    QMimeData data;
    data.setData(Notes::NoteDragMimeType(),
                 Notes::NoteDragPayload({QString::number(garden)}, QCoreApplication::applicationPid() + 1));
    EXPECT_FALSE(dragAndDrop(&data, rowPoint(kitchen, Notes::ndmOn), false));
    EXPECT_EQ(storedNotes(home).value(garden).Parent, 0);
}

// A page tab hovering over another note shows that note after the switch delay; dropped there it
// becomes that note's last page. With Ctrl a copy goes and the page stays.
TEST_F(NotesDropsTest, APageTabDroppedOnANoteBecomesItsLastPage)
{
    const qint32 home = makeNotebook("Home");
    const qint64 first = storeNote(home, "First", 0, {"one", "two"});
    const qint64 second = storeNote(home, "Second", 0, {"three"});
    const qint64 empty = storeNote(home, "Empty");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(first));

    // Its own note refuses the page without Ctrl.
    std::unique_ptr<QMimeData> tab = pageTabData(0);
    EXPECT_FALSE(form->NotesVTDragOver(Source::PageTab, tab.get(), rowPoint(first, Notes::ndmOn), false));
    EXPECT_TRUE(form->NotesVTDragOver(Source::PageTab, tab.get(), rowPoint(first, Notes::ndmOn), true));
    EXPECT_FALSE(form->NotesVTDragDrop(Source::PageTab, tab.get(), rowPoint(first, Notes::ndmOn), false));
    EXPECT_EQ(pageTexts(first), QStringList({"one", "two"}));

    // Hovering over Second switches the editor to it.
    tab = pageTabData(0);
    const int shown = shows;
    ASSERT_TRUE(form->NotesVTDragOver(Source::PageTab, tab.get(), rowPoint(second, Notes::ndmOn), false));
    EXPECT_TRUE(form->NoteSwitchTimer->isActive());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shows > shown && form->RichEditFrame1->Note() &&
               form->RichEditFrame1->Note()->idItem() == second;
    }));
    ASSERT_TRUE(form->NotesVTDragDrop(Source::PageTab, tab.get(), rowPoint(second, Notes::ndmOn), false));
    EXPECT_EQ(pageTexts(first), QStringList{"two"});
    EXPECT_EQ(pageTexts(second), QStringList({"three", "one"}));
    ASSERT_NE(form->RichEditFrame1->Note(), nullptr);
    EXPECT_EQ(form->RichEditFrame1->Note()->Tabs().Count(), 2) << "the editor shows the moved page";

    // Ctrl onto a note without pages: a copy comes first there, the page stays.
    tab = pageTabData(1);
    ASSERT_TRUE(form->NotesVTDragDrop(Source::PageTab, tab.get(), rowPoint(empty, Notes::ndmOn), true));
    EXPECT_EQ(pageTexts(empty), QStringList{"one"});
    EXPECT_EQ(pageTexts(second), QStringList({"three", "one"}));

    // Ctrl onto its own note duplicates the page as the last one.
    tab = pageTabData(0);
    ASSERT_TRUE(form->NotesVTDragDrop(Source::PageTab, tab.get(), rowPoint(second, Notes::ndmOn), true));
    EXPECT_EQ(pageTexts(second), QStringList({"three", "one", "three"}));
}

// A page tab the user drags out of the editor's strip onto another note's row moves there.
TEST_F(NotesDropsTest, APageTabDraggedOutOfTheStripMovesOntoANote)
{
    const qint32 home = makeNotebook("Home");
    const qint64 first = storeNote(home, "First", 0, {"one", "two"});
    const qint64 second = storeNote(home, "Second", 0, {"three"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(first));
    TRichEditTabs *strip = form->RichEditFrame1->TabsTC;
    ASSERT_EQ(strip->Tabs().Count(), 2);
    QPoint onTab(-1, -1);
    for (int y = 0; y < strip->height() && onTab.x() < 0; y += 2)
        for (int x = 0; x < strip->width() && onTab.x() < 0; x += 2)
            if (strip->TabAtPos(x, y) == 1)
                onTab = {x + 4, y + 4};
    ASSERT_EQ(strip->TabAtPos(onTab.x(), onTab.y()), 1);
    const QPoint start = strip->mapTo(form.get(), onTab);
    QWindow *window = form->windowHandle();
    ASSERT_NE(window, nullptr);

    bool dropped = false;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Runs inside the drag's own event loop.
    QTimer::singleShot(0, form.get(), [&] {
        auto *drag = strip->findChild<QDrag *>();
        if (drag && drag->mimeData())
            dropped = dragAndDrop(drag->mimeData(), rowPoint(second, Notes::ndmOn), false);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(form->width() / 2, 4));
    });
    QTest::mouseMove(window, start + QPoint(0, QApplication::startDragDistance() + 4));

    EXPECT_TRUE(dropped);
    EXPECT_EQ(pageTexts(first), QStringList{"one"});
    EXPECT_EQ(pageTexts(second), QStringList({"three", "two"}));
}

// Text and RTF files dropped onto a row become sub-notes there, named after the files.
TEST_F(NotesDropsTest, DroppedTextFilesBecomeNotesAtTheDropRow)
{
    const qint32 home = makeNotebook("Home");
    const qint64 inbox = storeNote(home, "Inbox");
    const qint64 later = storeNote(home, "Later");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    const QString rtf = dir.filePath(QStringLiteral("in/week.rtf"));
    QDir().mkpath(QFileInfo(rtf).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QRVL_FIXTURES_DIR "/rtf/note_pages.rtf"), rtf));
    const QString utf8 = writeFile(QStringLiteral("Gr\u00fc\u00dfe.TXT"),
                                   QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln").toUtf8());
    int notices = 0;
    form->DropsMessageHook = [&](const QString &, const QString &, unsigned) { return ++notices, 1; };

    std::unique_ptr<QMimeData> data = filesData({rtf});
    ASSERT_TRUE(dragAndDrop(data.get(), rowPoint(inbox, Notes::ndmOn), false));
    data = filesData({utf8});
    ASSERT_TRUE(dragAndDrop(data.get(), rowPoint(later, Notes::ndmAbove), false));
    // A text file in the Windows code page, as older programs write them.
    const QString ansi = writeFile(QStringLiteral("menu.txt"), QByteArray("Caf\xE9 cr\xE8me \x80 5"));
    data = filesData({ansi});
    ASSERT_TRUE(dragAndDrop(data.get(), rowPoint(later, Notes::ndmOn), false));
    EXPECT_EQ(notices, 0);

    QHash<qint64, NoteRow> stored = storedNotes(home);
    ASSERT_EQ(stored.size(), 5);
    qint64 week = 0, greeting = 0, menu = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it->Title == "week")
            week = it.key();
        if (it->Title == QStringLiteral("Gr\u00fc\u00dfe"))
            greeting = it.key();
        if (it->Title == "menu")
            menu = it.key();
    }
    ASSERT_NE(week, 0);
    ASSERT_NE(greeting, 0);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(stored.value(menu).Parent, later);
    EXPECT_EQ(pageTexts(menu), QStringList{QStringLiteral("Caf\u00e9 cr\u00e8me \u20ac 5")});
    EXPECT_EQ(stored.value(week).Parent, inbox);
    EXPECT_EQ(pageTexts(week).size(), 2) << "one page per title line of the file";
    EXPECT_EQ(stored.value(greeting).Parent, 0);
    EXPECT_EQ(pageTexts(greeting), QStringList{QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln")});
    // Shown where they were dropped: under Inbox, and above Later at the top level.
    ASSERT_NE(noteNode(week), nullptr);
    EXPECT_EQ(TNotesForm::NodeNote(noteNode(week)->parent)->idItem(), inbox);
    ASSERT_NE(noteNode(greeting), nullptr);
    EXPECT_EQ(noteNode(greeting)->row() + 1, noteNode(later)->row());
}

// Files of other kinds are refused with a notice; with some usable files among them the usable
// ones still come in after the warning.
TEST_F(NotesDropsTest, OtherFilesAreRefusedWithANotice)
{
    const qint32 home = makeNotebook("Home");
    storeNote(home, "Inbox");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    const QString picture = writeFile(QStringLiteral("photo.png"), "\x89PNG");
    const QString sheet = writeFile(QStringLiteral("sheet.rtf.xlsx"), "PK");
    const QString text = writeFile(QStringLiteral("todo.txt"), "milk");
    struct Notice
    {
        QString Text, Caption;
        unsigned Flags;
    };
    std::vector<Notice> notices;
    form->DropsMessageHook = [&](const QString &Text, const QString &Caption, unsigned Flags) {
        notices.push_back({Text, Caption, Flags});
        return 1;
    };

    std::unique_ptr<QMimeData> data = filesData({picture, sheet});
    ASSERT_TRUE(dragAndDrop(data.get(), emptySpace(), false));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0].Text, LangText(3250) + "\n\n" + LangText(3252));
    EXPECT_EQ(notices[0].Caption, LangText(80));
    EXPECT_EQ(storedNotes(home).size(), 1);

    data = filesData({picture, text});
    ASSERT_TRUE(dragAndDrop(data.get(), emptySpace(), false));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notices.size() >= 2; }));
    EXPECT_EQ(notices[1].Text, LangText(3251) + "\n\n" + LangText(3252));
    EXPECT_EQ(notices[1].Caption, LangText(81));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedNotes(home).size() == 2; }));
    QStringList titles;
    for (const NoteRow &row : storedNotes(home))
        titles << row.Title;
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Inbox", "todo"}));
}

// Dragged out, each selected note and sub-note is a .docx of its own with only its own text, under
// a safe visible name; the files of one drag-out go at the next one and with the window.
TEST_F(NotesDropsTest, DraggedOutNotesAreOneDocxEach)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden", 0, {"soil and compost"});
    storeNote(home, "..", garden, {"dots only"});
    storeNote(home, ".hidden/plan", garden, {"a plan"});
    const qint64 kitchen = storeNote(home, "Kitchen", 0, {"pots"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(select({garden}));

    const QStringList files = form->DropperGetFiles();
    ASSERT_EQ(files.size(), 3);
    const QString folder = QFileInfo(files.first()).path();
    EXPECT_TRUE(folder.startsWith(QDir::cleanPath(TempFolder) + "/att-")) << folder.toStdString();
    const QStringList expectedText{"soil and compost", "dots only", "a plan"};
    QSet<int> found;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QFileInfo info(file);
        EXPECT_EQ(info.path(), folder);
        EXPECT_TRUE(info.fileName().endsWith(".docx"));
        EXPECT_FALSE(info.fileName().startsWith('.'));
        const QStringList paragraphs = DocxParagraphTexts(ReadDocxBack(file));
        int own = -1;
        for (int j = 0; j < expectedText.size(); ++j)
            if (paragraphs.contains(expectedText[j])) {
                EXPECT_EQ(own, -1) << "two notes' texts in one file: " << paragraphs.join('|').toStdString();
                own = j;
            }
        EXPECT_NE(own, -1) << paragraphs.join('|').toStdString();
        found.insert(own);
    }
    EXPECT_EQ(found, QSet<int>({0, 1, 2}));
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "Garden.docx");

    ASSERT_NO_FATAL_FAILURE(select({kitchen}));
    const QStringList next = form->DropperGetFiles();
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(QFileInfo(next[0]).fileName(), "Kitchen.docx");
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The drop data of a drag asks for the files only when a target outside wants them.
    ASSERT_NO_FATAL_FAILURE(select({garden}));
    std::unique_ptr<QMimeData> data(form->CreateNotesDragData());
    EXPECT_TRUE(QFileInfo::exists(next[0])) << "making the drag data writes nothing yet";
    EXPECT_EQ(data->urls().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(next[0]));
    const QString last = data->urls().first().toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(last));
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(last));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(last).path()));
}

} // namespace
