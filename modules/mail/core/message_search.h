#pragma once

// The mail find box's search: which message fields each entry of the field menu searches, the
// word test over a message's field texts and the query over those words. QtCore only; the field
// texts come from the caller, so a message's body is read only when a chosen field needs it.

#include "app/utils/search_query.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace MailView {

// One radio entry of the find field menu. The stored setting is 2 minus the menu position.
struct TFindFieldEntry
{
    int MenuPos;
    int FindField;
    // The fields searched in turn (only "all" has more than one).
    std::vector<qint32> Fields;
    // The language text the menu item and the box's prompt show.
    int CaptionText;
};

// The radio entries in menu order; the Recent submenu and a separator stand before them.
const std::array<TFindFieldEntry, 8> &FindFieldEntries();
// The entry of a stored FindField; the first (the headers) for a value no entry has.
const TFindFieldEntry &FindFieldEntry(int FindField);
inline int FindFieldOfMenuPos(int MenuPos)
{
    return 2 - MenuPos;
}
inline int MenuPosOfFindField(int FindField)
{
    return 2 - FindField;
}
// The field reads the message's stored header lines, which the list's load leaves out.
bool FindFieldNeedsHeaderLines(int FindField);
// Marks in the preview make sense only where the message text is searched.
bool FindFieldMarksText(int FindField);

// A field's text of the message being tested, upper-cased (UpperFindText), fetched on demand;
// the caller may keep the upper-cased texts between keystrokes.
using TFindFieldText = std::function<QString(qint32 FieldId)>;
QString UpperFindText(QString Text);

// The find text prepared once per keystroke, tested against many messages.
class TMessageQuery
{
public:
    TMessageQuery(const QString &FindText, int FindField);
    bool IsEmpty() const { return m_query.IsEmpty(); }
    // Whether the message whose fields Text gives matches; each field's text is fetched and
    // upper-cased at most once per call.
    bool Matches(const TFindFieldText &Text) const;

private:
    qrvl::TSearchQuery m_query;
    const TFindFieldEntry *m_entry;
};

// The word test: true at the first of the entry's fields whose upper-cased text contains Word.
bool MatchFindWord(int FindField, const QString &Word, const TFindFieldText &Text);

// The words to mark in the preview, upper-cased: the query's terms, negated ones included.
QStringList FindWords(const QString &FindText);

} // namespace MailView
