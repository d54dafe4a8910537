#pragma once

// Round contact pictures and sender pictures for list rows. The contacts and the sender-picture
// list live on a connection of their own (a clone of the main one, opened on first use), so that
// painting a list never waits for the main connection's transactions. Each round picture is made
// once per contact and size and then drawn from the cache; reloading the contacts empties it.
//
// User-interface thread only; free it before the main connection closes.

#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QPainter;
class QRect;
class QSize;
class TContact;
class TContactList;
class TDB;
class TMailIcon;
class TMailIconList;
struct TCropRect;

// The picture cut to its square (see AvatarSquare), drawn as a filled circle and scaled smoothly
// to size; transparent outside the circle. A null image when the picture is empty.
QImage RoundContactPicture(const QImage &picture, const TCropRect &crop, const QSize &size);

class TContactPictures
{
public:
    explicit TContactPictures(TDB &mainDB);
    ~TContactPictures();
    TContactPictures(const TContactPictures &) = delete;
    TContactPictures &operator=(const TContactPictures &) = delete;

    // The contacts changed in the database: reload before the next look-up.
    void ContactsChanged() { m_contactsChanged = true; }
    // The last contact whose values contain Text (ignoring case), or null.
    TContact *ContactsWithText(const QString &Text);
    // Draws the contact's round picture at rect's top-left; false only when the contact has no
    // picture. Without a contact the placeholder is drawn. NoCache: made anew and not kept.
    bool DrawContactAva(QPainter &canvas, const QRect &rect, TContact *contact, bool noCache);
    // The sender-picture entry of an address; null without a connected database.
    TMailIcon *MailIconsFindIcon(const QString &email, const QString &name);
    // The sender's picture: the initials only for "info@" notices sent "via info", else the
    // picture of the contact with that address, else the sender-picture entry.
    void DrawMailIcon(QPainter &canvas, const QRect &rect, const QString &email, const QString &name);

    // A sender picture arrived (the mail module repaints).
    std::function<void()> OnIconLoaded;

    int CacheCount() const { return int(m_cache.size()); }
    bool Cached(const QString &key) const { return m_cache.count(key) != 0; }

private:
    bool ensureConnection();

    TDB &m_mainDB;
    std::unique_ptr<TDB> m_db;
    std::unique_ptr<TContactList> m_contacts;
    std::unique_ptr<TMailIconList> m_icons;
    bool m_contactsChanged = true;
    std::map<QString, QImage> m_cache;
};
