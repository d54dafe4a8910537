// The copy-name rule of a contact paste.

#include "modules/contacts/core/contact_copy_names.h"

namespace Contacts {

QString ContactCopyName(const QString &FirstName, const QString &CopyWord, int Counter)
{
    return QStringLiteral("%1 (%2 %3)").arg(FirstName, CopyWord, QString::number(Counter));
}

void TContactCopyNames::AddStored(const QStringList &Values, const QString &FirstName)
{
    m_values.insert(Values);
    m_names.insert(FirstName);
}

QString TContactCopyNames::PastedName(const QStringList &Values, const QString &FirstName)
{
    if (!m_values.contains(Values))
        return FirstName;
    // No upper bound: the names taken are finite, so a free counter always comes.
    for (int counter = 1;; ++counter) {
        QString name = ContactCopyName(FirstName, m_copyWord, counter);
        if (!m_names.contains(name)) {
            m_names.insert(name);
            return name;
        }
    }
}

} // namespace Contacts
