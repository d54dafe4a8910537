#include "modules/contacts/dialogs/phone_dialling.h"

#include "app/core/language.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

constexpr int dialTxtComment = 219;

} // namespace

QUrl PhoneNumberTelUrl(const QString &Number)
{
    const QString trimmed = Number.trimmed();
    QString path;
    bool digits = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c >= u'0' && c <= u'9') {
            path += c;
            digits = true;
        } else if (c == u'+') {
            // A global number's mark; a "+" inside the number means nothing to a telephone.
            if (path.isEmpty())
                path += c;
        } else if (c == u'*') {
            path += c;
            digits = true;
        } else if (c == u'#') {
            // Unescaped, "#" would start the link's fragment and end the number.
            path += QStringLiteral("%23");
            digits = true;
        } else if (c == u'-' || c == u'.' || c == u'(' || c == u')') {
            path += c;
        }
    }
    if (!digits)
        return QUrl();
    return QUrl(QStringLiteral("tel:") + path, QUrl::StrictMode);
}

void DialPhoneNumber(const QString &CalledParty, const QString &DestAddress, const QString &Comment)
{
    Q_UNUSED(CalledParty);
    Q_UNUSED(Comment);
    const QUrl url = PhoneNumberTelUrl(DestAddress);
    if (url.isEmpty() || !url.isValid())
        return;
    // The answer is not examined: with no handler on the desktop the call just does not happen.
    QDesktopServices::openUrl(url);
}

void DialContactNumber(const QString &Name, const QString &Number)
{
    if (Number.trimmed().isEmpty())
        return;
    DialPhoneNumber(Name, Number, LangText(dialTxtComment).replace(QStringLiteral("%s"), Name));
}
