#pragma once

// What the tag, category and conversion commands of the mail window decide without a display: the
// title and text a message hands to the event, to-do or note it becomes, the category filter after
// a click on one of its items, the category list the category dialog starts from, and where the
// tag chips beside the preview's subject go. QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

namespace MailTags {

// The tags the program knows, for the tag menus (kept apart from the widgets' tag look-ups).
QStringList KnownTags();

// The new item's title links back to the message: an anchor to its item URL around the subject.
// Both are escaped, so a subject such as "a < b & c" stays text.
QString ConversionTitle(const QString &Link, const QString &Subject);

enum class TConvertTarget { Event, ToDo, Note };
// Which body a conversion takes and whether the text is plain: an event or a to-do gets the HTML
// body as plain text (RenderHtml) when there is one, else the plain body; a note keeps the HTML
// without its line breaks (as HTML), else the plain body.
struct TConversionText
{
    QString Text;
    bool Plain = true;
    // The text still has to go through the HTML-to-plain-text rendering.
    bool RenderHtml = false;
};
TConversionText ConversionText(TConvertTarget Target, const QString &HtmlBody, const QString &PlainBody);

// The category filter after a click on a category's item. An empty filter shows every category:
// unchecking one of them then shows all the others (AllIds) but it.
QStringList CategoryFilterAfterClick(const QStringList &Filter, const QString &Id, bool WasChecked,
                                     const QStringList &AllIds);

// The categories of the selected messages for the category dialog: distinct, above 0, sorted by
// value, comma-separated.
QString SelectedCategoryIds(const std::vector<qint32> &Categories);

// The statement that sets one message's (:P0) category; a message already in it keeps its change
// time.
QString SetCategorySQL(qint32 idCategory);

// Where the tag chips go, in pixels at the screen's resolution: per chip its text width (the
// shortened tag), the fixed parts of a chip (Padding and the remove button) and the add button's
// width. Room is what is left beside the subject; chips narrow in proportion when they do not fit.
struct TChipLayoutInput
{
    std::vector<int> TextWidths;
    int Padding = 12;
    int RemoveWidth = 15;
    int Gap = 4;
    int AddWidth = 0;
    int Margin = 10;
    int Room = 0;
};
struct TChipLayout
{
    std::vector<int> Left;
    std::vector<int> Width;
    int AddLeft = 0;
    int PanelWidth = 0;
};
TChipLayout LayoutTagChips(const TChipLayoutInput &Input);

} // namespace MailTags
