#pragma once

// What the editor frame's tests share: a fresh database with notes of several pages, a frame shown
// offscreen, and the questions of the frame answered by the test.

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_services.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

// The links among Items (the document's main text by default) as "text>target".
inline QStringList LinkRuns(const TRVDocument &Doc, const QList<TRVItem> &Items)
{
    QStringList result;
    for (const TRVItem &item : Items)
        if (IsLinkItem(Doc, item))
            result << item.Text + u'>' + item.Tag;
    return result;
}
inline QStringList LinkRuns(const TRVDocument &Doc)
{
    return LinkRuns(Doc, Doc.Items());
}

// RTF of a page: Lines as paragraphs, the first in bold.
inline QByteArray PageRTF(const QStringList &Lines)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    TFontInfo bold = doc.Style().TextStyles[0];
    bold.Style = fsBold;
    const int boldNo = doc.Style().TextStyles.FindOrAdd(bold, 0);
    for (int i = 0; i < Lines.size(); ++i) {
        if (i == 0)
            doc.AddText(Lines[i], boldNo);
        else
            doc.AddNL(Lines[i], 0, 0);
    }
    return SaveRTFToStream(doc);
}

class EditorFrameTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        Settings::Notes.BackColor = clNone; // the default page colour: none
        Settings::Notes.WordWrap = true;
        // The page layout is program-wide and a loaded page can change it: each test starts plain.
        Settings::MainForm.NotesScalePercent = 100;
        Settings::Notes.ShowRuler = false;
        Settings::Notes.MarginLeft = Settings::Notes.MarginTop = Settings::Notes.MarginRight = 0;
        EditorFrameServices() = {};
        EditorFrameServices().MessageBox = [this](QWidget *, const QString &text, const QString &caption,
                                                  unsigned) {
            questions << text + u'|' + caption;
            return answer;
        };
        EditorFrameServices().ShiftHeld = [this] { return shift; };
        frame = std::make_unique<TRichEditFrame>();
        frame->resize(900, 560);
        frame->show();
    }
    // The page view lays the page out again a while after the frame was resized, its first show
    // included, and repaints all of it then. A test that measures what a step repaints, or where the
    // page stands after it, waits for that first: on a busy machine it could land in the middle.
    bool waitForResizeLayout() const
    {
        const TPageView *view = PageViewOf(*frame);
        return view && qrvltest::waitUntil([view] { return !view->ScaleUpdateTimer->isActive(); });
    }
    void TearDown() override
    {
        frame.reset();
        TRichEditFrame::ClearOpenEditorFrames();
        EditorFrameServices() = {};
        ItemUserRights() = TItemUserRights();
        FreshDatabaseTest::TearDown();
    }

    // A stored note with one page per entry of Pages (its plain text; formatted as RTF when Rich).
    qint64 makeNote(const QString &Title, const QStringList &Pages, bool Rich = true)
    {
        TNoteList notes(fresh.get(), false);
        TNote *note = notes.AddNew();
        note->SetTitle(Title);
        for (int i = 0; i < Pages.size(); ++i) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetName(QStringLiteral("Page %1").arg(i + 1));
            page->SetText(Pages[i]);
            if (Rich)
                page->SetFormatedText(PageRTF(Pages[i].split(QStringLiteral("\r\n"))));
        }
        note->Store(false);
        note->Tabs().Store(false);
        return note->idItem();
    }
    // The note as the notes module would hand it: loaded with its pages.
    TNote *loaded(qint64 ID)
    {
        callerList = std::make_unique<TNoteList>(fresh.get(), false);
        callerList->Load(QString::number(ID));
        if (callerList->Count() != 1)
            return nullptr;
        TNote *note = callerList->Items(0);
        note->LoadTabs(true);
        return note;
    }
    // A page as stored now.
    std::unique_ptr<TNoteList> storedNote(qint64 ID)
    {
        auto list = std::make_unique<TNoteList>(fresh.get(), false);
        list->Load(QString::number(ID));
        if (list->Count() == 1)
            list->Items(0)->LoadTabs(true);
        return list;
    }
    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < frame->TabsTC->Tabs().Count(); ++i)
            captions << frame->TabsTC->Tabs().Items(i)->Caption();
        return captions;
    }
    QString editorText() const { return frame->PlainText(); }
    // Types into the page as a user does.
    void type(const QString &Text)
    {
        frame->ActiveEditor()->setFocus();
        const QStringList lines = Text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return);
            QTest::keyClicks(frame->ActiveEditor(), lines[i]);
        }
    }

    std::unique_ptr<TRichEditFrame> frame;
    std::unique_ptr<TNoteList> callerList;
    QStringList questions;
    int answer = IDYES;
    bool shift = false;
};
