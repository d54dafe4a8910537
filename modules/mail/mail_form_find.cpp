// The find box: the query over the chosen find field, its field menu, history and glyph, the
// hit count beside it and the marks in the preview.

#include "modules/mail/mail_form.h"

#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_search.h"

std::shared_ptr<const MailView::TMessageQuery> TMailForm::findQuery(const QString &FindText)
{
    // A fill tests every loaded message against the same text: normalize it once.
    if (!m_findQuery || m_findQueryText != FindText || m_findQueryField != Settings::Mail.FindField) {
        m_findQuery = std::make_shared<MailView::TMessageQuery>(FindText, Settings::Mail.FindField);
        m_findQueryText = FindText;
        m_findQueryField = Settings::Mail.FindField;
    }
    return m_findQuery;
}

bool TMailForm::MessageMatchesFind(TMessage *Message, const QString &FindText)
{
    if (FindText.trimmed().isEmpty())
        return true;
    if (!Message)
        return false;
    const std::shared_ptr<const MailView::TMessageQuery> query = findQuery(FindText);
    return query->Matches(
        [this, Message](qint32 field) { return MailView::MessageFieldText(*FMessageView, Message, field); });
}

bool TMailForm::MatchFindField(TMessage *Message, const QString &Word)
{
    if (!Message)
        return false;
    return MailView::MatchFindWord(Settings::Mail.FindField, Word, [this, Message](qint32 field) {
        return MailView::MessageFieldText(*FMessageView, Message, field);
    });
}
