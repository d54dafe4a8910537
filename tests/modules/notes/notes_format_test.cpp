// The notes window's title format, convert, count and word wrap commands on a real database, and a
// screenshot of the title format submenu.

#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/mail_handoff.h"
#include "modules/notes/core/note_format_rules.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTextEdit>

namespace {

class NotesFormatTest : public NotesFormTest
{
protected:
    void TearDown() override
    {
        EditorFrameServices().CreateTaskFromItem = savedTask;
        EditorFrameServices().CreateToDoFromItem = savedToDo;
        Settings::Notes.WordWrap = savedWrap;
        Settings::Notes.MarginRight = savedMargin;
        Settings::Notes.ShowRuler = savedRuler;
        Settings::MainForm.NotesScalePercent = savedZoom;
        NotesFormTest::TearDown();
    }

    // The title as the database holds it, read on a list of its own.
    QString storedTitleHTML(qint64 ID)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        const int index = list.IndexOfItem(ID);
        return index < 0 ? QStringLiteral("<gone>") : list.Items(index)->TitleHTML();
    }
    // Chooses the rows of the notes, the first one focused.
    void selectNotes(const QList<qint64> &IDs)
    {
        ASSERT_FALSE(IDs.isEmpty());
        if (TNote *focused = form->FocusedNote(); focused && focused->idItem() == IDs.first()) {
            // Already shown: only the other rows go.
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(noteNode(IDs.first())),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        } else {
            ASSERT_NO_FATAL_FAILURE(focusNote(IDs.first()));
        }
        for (qint64 id : IDs.mid(1)) {
            TTreeNode *node = noteNode(id);
            ASSERT_NE(node, nullptr);
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(node),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ASSERT_EQ(form->GetSelection(false).split(u',').size(), IDs.size());
    }
    // Every character's style of a tag text.
    static std::vector<TFontStyles> styles(const QString &TagText)
    {
        TTagsList list;
        list.SetTagText(TagText);
        std::vector<TFontStyles> out;
        for (int l = 0; l < list.Count(); ++l)
            for (const TTag &tag : list[l])
                out.push_back(tag.Style);
        return out;
    }

    decltype(TEditorFrameServices::CreateTaskFromItem) savedTask = EditorFrameServices().CreateTaskFromItem;
    decltype(TEditorFrameServices::CreateToDoFromItem) savedToDo = EditorFrameServices().CreateToDoFromItem;
    bool savedWrap = Settings::Notes.WordWrap;
    int savedMargin = Settings::Notes.MarginRight;
    bool savedRuler = Settings::Notes.ShowRuler;
    int savedZoom = Settings::MainForm.NotesScalePercent;
};

TEST_F(NotesFormatTest, StyleEntriesFormatEverySelectedTitleWhole)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    const qint64 b = storeNote(book, QStringLiteral("Beta"));
    const qint64 c = storeNote(book, QStringLiteral("Gamma"));
    {
        // A partly bold title first, so the bold entry must cover every run.
        TNoteList list(db.get(), false);
        list.Load(QString::number(a));
        TNote *note = list.Items(list.IndexOfItem(a));
        note->SetTitleHTML(QStringLiteral("<b>Al</b>pha"));
        note->Store(false);
    }
    ASSERT_EQ(storedTitleHTML(a), QStringLiteral("<b>Al</b>pha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    form->FormatFontSMIPopup();
    ASSERT_NE(form->FocusedNote(), nullptr);
    ASSERT_TRUE(form->FontBoldMI->isChecked())
        << "the focused title holds bold: " << form->FocusedNote()->TitleHTML().toStdString();
    form->FontBoldMI->trigger(); // checked: clears bold
    for (qint64 id : {a, b})
        for (TFontStyles style : styles(storedTitleHTML(id)))
            EXPECT_FALSE(style.testFlag(fsBold)) << storedTitleHTML(id).toStdString();

    form->FormatFontSMIPopup();
    ASSERT_FALSE(form->FontBoldMI->isChecked());
    form->FontBoldMI->trigger();
    form->FontItalicMI->trigger();
    for (qint64 id : {a, b}) {
        const auto all = styles(storedTitleHTML(id));
        ASSERT_FALSE(all.empty());
        for (TFontStyles style : all)
            EXPECT_EQ(style, TFontStyles(fsBold | fsItalic)) << storedTitleHTML(id).toStdString();
    }
    EXPECT_EQ(storedTitleHTML(c), QStringLiteral("Gamma")) << "a note outside the selection keeps its title";
    EXPECT_EQ(TagTextToPlainText(storedTitleHTML(a)), QStringLiteral("Alpha"));
}

TEST_F(NotesFormatTest, ColourEntriesAndACancelledDialog)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));

    int asked = 0;
    form->FormatChooseColorHook = [&](qint32 &) {
        ++asked;
        return false;
    };
    form->SetFontColor(-1);
    form->SetBackColor(-1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(storedTitleHTML(a), QStringLiteral("Alpha")) << "a cancelled dialog changes nothing";

    form->FormatChooseColorHook = [](qint32 &Color) {
        Color = 0x0000FF; // red
        return true;
    };
    form->SetFontColor(-1);
    form->SetBackColor(0x00FFFF);
    TTagsList list;
    list.SetTagText(storedTitleHTML(a));
    ASSERT_EQ(list.Text(), QStringLiteral("Alpha"));
    for (const TTag &tag : list[0]) {
        EXPECT_EQ(tag.Color, TColor(0x0000FF));
        EXPECT_EQ(tag.BgColor, TColor(0x00FFFF));
    }
}

TEST_F(NotesFormatTest, ConvertLinksTheNoteUnderItsTitleAsWritten)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const QString title = QStringLiteral("Plan <b>now\" & \"then\"");
    const qint64 a = storeNote(book, title, 0, {QStringLiteral("first page"), QStringLiteral("second page")});
    const qint64 other = storeNote(book, QStringLiteral("Other"));
    QStringList made;
    EditorFrameServices().CreateTaskFromItem = [&](TDB *, const QString &TitleHTML, const QString &Text) {
        made << QStringLiteral("event") << TitleHTML << Text;
    };
    EditorFrameServices().CreateToDoFromItem = [&](TDB *, const QString &TitleHTML, const QString &Text) {
        made << QStringLiteral("to-do") << TitleHTML << Text;
    };
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    ASSERT_TRUE(form->ConvertToSMI->menuAction()->isEnabled());

    form->ConvertToAppointment->trigger();
    form->ConvertToTask->trigger();
    ASSERT_EQ(made.size(), 6);
    EXPECT_EQ(made[0], QStringLiteral("event"));
    EXPECT_EQ(made[3], QStringLiteral("to-do"));
    const QString link = form->FocusedNote()->Link();
    ASSERT_FALSE(link.isEmpty());
    for (int at : {1, 4}) {
        TTagsList parsed;
        parsed.SetTagText(made[at]);
        EXPECT_EQ(parsed.Text(), title) << made[at].toStdString();
        ASSERT_EQ(parsed.Count(), 1);
        for (const TTag &tag : parsed[0]) {
            EXPECT_EQ(tag.URL, link);
            EXPECT_FALSE(tag.Style.testFlag(fsBold));
        }
        EXPECT_TRUE(made[at + 1].contains(QStringLiteral("first page")));
        EXPECT_TRUE(made[at + 1].contains(QStringLiteral("second page")));
    }
    // Each conversion opens an editor of its own: one note at a time.
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, other}));
    EXPECT_FALSE(form->ConvertToSMI->menuAction()->isEnabled());
}

TEST_F(NotesFormatTest, CountsOfTwoNotesCoverAllTheirPages)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a =
        storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("one two"), QStringLiteral("three")});
    const qint64 b = storeNote(book, QStringLiteral("Beta"), 0, {QStringLiteral("four\tfive six")});
    const qint64 c = storeNote(book, QStringLiteral("Gamma"), 0, {QStringLiteral("not counted at all")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    QStringList shown;
    form->FormatMessageHook = [&](const QString &Text, const QString &Caption, unsigned) {
        shown << Text << Caption;
        return 0;
    };
    form->WordsCountExecute();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(form->FSelWordCount, 6);
    // "one two" 6 + "three" 5 + "four\tfive six" 11 without white space; 7 + 5 + 13 with it.
    EXPECT_EQ(form->FSelCharCount, 22);
    EXPECT_EQ(form->FSelCharCountWithSpaces, 25);
    EXPECT_EQ(shown[0], Notes::CountsText(LangText(520), {6, 22, 25}));
    EXPECT_TRUE(shown[0].contains(u'6')) << shown[0].toStdString();
    EXPECT_EQ(shown[1], LangText(449));

    // One note: the shown page, as the editor counts it.
    ASSERT_NO_FATAL_FAILURE(selectNotes({c}));
    shown.clear();
    form->WordsCountExecute();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], Notes::CountsText(LangText(520), {4, 15, 18}));
}

TEST_F(NotesFormatTest, WordWrapToggleIsStoredAndReachesTheEditor)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("text")});
    Settings::Notes.WordWrap = true;
    Settings::Notes.ShowRuler = false;
    Settings::Notes.MarginRight = 0;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    QTextEdit *editor = form->RichEditFrame1->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->lineWrapMode(), QTextEdit::NoWrap);
    form->WordWrap->trigger();
    EXPECT_FALSE(Settings::Notes.WordWrap);
    EXPECT_FALSE(form->WordWrap->isChecked());
    EXPECT_EQ(editor->lineWrapMode(), QTextEdit::NoWrap);
    form->WordWrap->trigger();
    EXPECT_TRUE(Settings::Notes.WordWrap);
    EXPECT_TRUE(form->WordWrap->isChecked());
    EXPECT_NE(editor->lineWrapMode(), QTextEdit::NoWrap);
}

TEST_F(NotesFormatTest, ZoomEntriesChangeTheStoredZoomAndTheShownScale)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("text")});
    Settings::MainForm.NotesScalePercent = 100;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    TPageView *view = PageViewOf(*form->RichEditFrame1);
    ASSERT_NE(view, nullptr);
    ASSERT_DOUBLE_EQ(view->Scale(), 1.0);
    form->ZoomInMI->trigger();
    const int zoomedIn = Settings::MainForm.NotesScalePercent;
    EXPECT_GT(zoomedIn, 100);
    EXPECT_GT(view->Scale(), 1.0);
    form->ZoomOutMI->trigger();
    form->ZoomOutMI->trigger();
    EXPECT_LT(Settings::MainForm.NotesScalePercent, 100);
    EXPECT_LT(view->Scale(), 1.0);
    form->ZoomResetMI->trigger();
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 100);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.0);
}

TEST_F(NotesFormatTest, MailCarriesThePagesAndTheTitleOfASingleNote)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("alpha page")});
    const qint64 b = storeNote(book, QStringLiteral("Beta"), 0, {QStringLiteral("beta page")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    std::vector<TDesktopMailMessage> sent;
    SetDesktopMailHandler([&](const TDesktopMailMessage &Message) {
        sent.push_back(Message);
        return true;
    });
    const auto restore = qScopeGuard([] { SetDesktopMailHandler({}); });

    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    form->SendMail->trigger();
    ASSERT_NO_FATAL_FAILURE(selectNotes({b, a}));
    form->SendMail->trigger();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Subject, QStringLiteral("Alpha"));
    EXPECT_TRUE(sent[0].Body.contains(QStringLiteral("alpha page"))) << sent[0].Body.toStdString();
    EXPECT_FALSE(sent[0].Body.contains(QStringLiteral("beta page")));
    EXPECT_EQ(sent[1].Subject, QString()) << "several notes go without a subject";
    EXPECT_TRUE(sent[1].Body.contains(QStringLiteral("alpha page")));
    EXPECT_TRUE(sent[1].Body.contains(QStringLiteral("beta page")));
}

TEST_F(NotesFormatTest, TitleFormatSubmenuScreenshot)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    form->FontBoldMI->trigger();
    form->FormatFontSMI->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FormatFontSMI->isVisible(); }));
    EXPECT_TRUE(form->FontBoldMI->isChecked());
    EXPECT_FALSE(form->FontItalicMI->isChecked());
    EXPECT_GT(form->FontColorMI->actions().size(), 2);
    qrvltest::saveScreenshot(form->FormatFontSMI, QStringLiteral("notes_title_format_menu"));
    form->FormatFontSMI->close();
}

} // namespace
