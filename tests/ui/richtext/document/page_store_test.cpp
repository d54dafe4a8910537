// A page written by our RTF writer goes through the page store as any page does: item links become
// link ids in the database and come back as item URLs, and our reader gets the same links again.

#include "items/core/item_services.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/items/schema_database.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <gtest/gtest.h>

#include <QTextCursor>

namespace {

class RichPageStore : public SchemaDatabaseTest
{
};

TEST_F(RichPageStore, PageLinksSurviveTheLinkIdForm)
{
    TNoteTreeInfoList trees(db.get());
    TTreeInfo *tree = trees.AddNew();
    tree->SetName(QStringLiteral("Tree"));
    trees.Store(false);
    TNoteList notes(db.get());
    notes.SetDefaultidTree(qint32(tree->idTree()));
    TNote *note = notes.AddNew();
    note->SetTitle(QStringLiteral("Note"));
    note->Tabs().AddNew()->SetName(QStringLiteral("Page"));
    notes.Store(false);
    TNoteTab *page = note->Tabs().Items(0);

    const QString own = db->DatabaseName();
    const QString noteURL = MakeItemURL(own, itNote, note->idItem(), 0);
    const QString otherURL = QStringLiteral("qrvl:///home/\u0438\u0432\u0430\u043d/my db.qrvl/notes/5");
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("This note"), 4, noteURL);
    doc.InsertText(c, QStringLiteral(", "), 0);
    doc.InsertText(c, QStringLiteral("\u0438\u0432\u0430\u043d's note"), 5, otherURL);
    doc.InsertText(c, QStringLiteral(" and "), 0);
    doc.InsertText(c, QStringLiteral("the web"), 4, QStringLiteral("https://example.org/a%20b"));
    doc.InsertCheckBox(c, true);
    // The plain text first: setting it drops the formatted text.
    page->SetText(doc.SaveText());
    page->SetFormatedText(SaveRTFToStream(doc));
    notes.Store(false);

    page->Links().Load();
    EXPECT_EQ(page->Links().Count(), 2);

    TNoteList loaded(db.get());
    loaded.Load(QString::number(note->idItem()));
    loaded.LoadTabs(true);
    ASSERT_EQ(loaded.Count(), 1);
    const QByteArray rtf = loaded.Items(0)->Tabs().Items(0)->FormatedText();
    TRVDocument back(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    QStringList tags;
    for (const TRVItem &it : back.Items())
        if (!it.Tag.isEmpty())
            tags.append(it.Tag);
    EXPECT_EQ(tags, (QStringList{noteURL, otherURL, QStringLiteral("https://example.org/a%20b"),
                                 QLatin1String(CheckBoxChecked)}));
    EXPECT_EQ(back.SaveText(), doc.SaveText());
}

} // namespace
