#pragma once

// The copy-name rule of a paste: a pasted contact whose compared values (the trimmed plain values
// of the enabled field definitions, in their order) equal a stored contact's gets the first name
// "<name> (<copy word> <n>)", n the first counter from 1 that no stored contact holds as its first
// name. The stored contacts are indexed by their values, so a paste of many contacts into a large
// address book costs one hash look-up per pasted contact, not a pass over the book. QtCore only.

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace Contacts {

// "Name (Word Counter)".
QString ContactCopyName(const QString &FirstName, const QString &CopyWord, int Counter);

class TContactCopyNames
{
public:
    explicit TContactCopyNames(QString CopyWord) : m_copyWord(std::move(CopyWord)) {}

    // A stored contact: its compared values and its first name.
    void AddStored(const QStringList &Values, const QString &FirstName);
    // The first name a pasted contact takes: FirstName when no stored contact has the same values,
    // else the first free copy name, which is taken from then on (two equal contacts in one paste
    // get two names).
    QString PastedName(const QStringList &Values, const QString &FirstName);

private:
    QString m_copyWord;
    QSet<QStringList> m_values;
    QSet<QString> m_names;
};

} // namespace Contacts
