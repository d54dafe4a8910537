// The title of an event or to-do made from a page selection, read back by the tag-text parser. A
// file of its own: the tag text's font-style names clash with the page editor's.

#include "ui/richtext/editor/text_items.h"

#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

// The title link reads back as the page's address and "note/page" whatever characters the address
// and the names hold: a quote or bracket can neither end the link early nor add markup.
TEST(SelectionItemTitle, ReadsBackAsTheLinkAndTheNamesUnchanged)
{
    struct Case
    {
        QString URL, Note, Page;
    } cases[] = {
        {QStringLiteral("qrvl://note/12/3"), QStringLiteral("Plans"), QStringLiteral("Page 1")},
        {QStringLiteral("qrvl://note/12/3?a=\"x\">y"), QStringLiteral("Plans"), QStringLiteral("Page 1")},
        {QStringLiteral("qrvl://note/7"), QStringLiteral("<b>Bold</b> \"quoted\""),
         QStringLiteral("a</a><i>b")},
        {QStringLiteral("qrvl://note/7"), QStringLiteral("Tom &lt; Jerry"), QStringLiteral("x > y & z")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.URL.toStdString() + " | " + k.Note.toStdString() + " | " + k.Page.toStdString());
        TTagsList tags;
        tags.SetTagText(SelectionItemTitleHTML(k.URL, k.Note, k.Page));
        EXPECT_EQ(tags.Text().toStdString(), (k.Note + u'/' + k.Page).toStdString());
        ASSERT_EQ(tags.Count(), 1);
        ASSERT_EQ(tags[0].Count(), tags.Text().size());
        for (const TTag &t : tags[0])
            EXPECT_EQ(t.URL.toStdString(), k.URL.toStdString());
    }
}
