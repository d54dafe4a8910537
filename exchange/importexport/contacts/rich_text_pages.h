#pragma once

// Rich-text documents as note pages, shared by the note import and export: storing an editor's
// document (or its selection) as a page, and the hyperlink handlers that keep link targets in the
// items' tags while RTF is read and written.
//
// User-interface thread; a converter serves one export at a time.

#include <QString>

class QTextCursor;
class TNoteTab;
class TRVDocument;
class TRVStyle;
struct TRVRTFReadOptions;
struct TRVRTFWriteOptions;

// The text style like StyleNo (out of range: style 0) with the link flag set to Link: found in the
// table or added to it.
int LinkTextStyle(TRVStyle &Style, int StyleNo, bool Link);

// Stores the document, or with Selection only the selected part, as the page's plain text and RTF,
// in the caller's write transaction 1. Styles that nothing uses are dropped first.
void StoreEditorAsPage(TRVDocument &Editor, TNoteTab &Page, const QTextCursor *Selection = nullptr);

enum class THyperlinkFormat { HTML, RTF, Other };

class THyperlinkConverter
{
public:
    // Editor: the hidden editor of the running export, whose style table receives link styles;
    // null leaves styles as read.
    explicit THyperlinkConverter(TRVDocument *Editor) : m_editor(Editor) {}

    // The reader's hook: a link's text takes the link twin of its style, its tag the target.
    void ReadHyperlink(const QString &Target, int &StyleNo, QString &Tag) const;
    // The target of a link item is its tag; a link without one points at the anchor "Note<LinkID>"
    // of the same document: "#Note<id>" in HTML, the local-link switch in RTF (target " ", the
    // switch in Extras), nothing in other formats.
    void WriteHyperlink(int LinkID, const QString &ItemTag, THyperlinkFormat Format, QString &Target,
                        QString &Extras) const;
    // Read options with ReadHyperlink attached.
    TRVRTFReadOptions ReadOptions() const;
    // RTF write options with WriteHyperlink attached: a link without a tag is written as a local
    // link to the bookmark "Note<n>", n counting the document's links from 0.
    TRVRTFWriteOptions WriteOptions() const;

private:
    TRVDocument *m_editor;
};
