#pragma once

// Addresses as display name and address, and ordered lists of them read from and written to
// header text (From, To, Cc, an address field the user typed). The reader is lenient: quoted or
// bare names, comments, bare or bracketed addresses, commas inside names, semicolons as
// separators and group names.

#include <QString>

#include <memory>
#include <vector>

class TIdEMailAddressList;

class TIdEMailAddressItem
{
public:
    TIdEMailAddressItem() = default;
    explicit TIdEMailAddressItem(const QString &AText);

    QString Address;
    QString Name;

    // Header text: the name (quoted where needed) and the bracketed address.
    QString Text() const;
    // The same for showing: letters outside ASCII need no quotes there (a header would encode them).
    QString DisplayText() const;
    void SetText(const QString &AText);
    // The part of Address before its last "@" (reading) / its first "@" (writing).
    QString User() const;
    void SetUser(const QString &AUser);
    QString Domain() const;
    void SetDomain(const QString &ADomain);
    void Assign(const TIdEMailAddressItem &ASource);

private:
    QString text(bool ForDisplay) const;
};

class TIdEMailAddressList
{
public:
    TIdEMailAddressList() = default;
    TIdEMailAddressList(const TIdEMailAddressList &) = delete;
    TIdEMailAddressList &operator=(const TIdEMailAddressList &) = delete;

    // Appends a new empty item, owned by the list.
    TIdEMailAddressItem *Add();
    void AddItems(const TIdEMailAddressList *AList);
    TIdEMailAddressItem *GetItem(qsizetype AIndex) const;
    TIdEMailAddressItem *operator[](qsizetype AIndex) const { return GetItem(AIndex); }
    qsizetype Count() const { return qsizetype(m_items.size()); }
    void Delete(qsizetype AIndex);
    void Clear() { m_items.clear(); }

    // The items' Text joined by ", ".
    QString EMailAddresses() const;
    void SetEMailAddresses(const QString &AText);

private:
    std::vector<std::unique_ptr<TIdEMailAddressItem>> m_items;
};
