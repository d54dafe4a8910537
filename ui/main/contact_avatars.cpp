/*
 * Draws round pictures for contacts and senders and finds the data behind them. DrawMailIcon looks
 * for a contact with the address first and falls back to the sender-picture list; both lists are
 * created on demand over one cloned connection. Finished circles are kept in a map by contact and
 * size, which a reload of the contacts empties.
 */
#include "ui/main/contact_avatars.h"

#include "app/utils/picture_stream.h"
#include "db/db_connection.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_icons.h"
#include "mail/widgets/mail_icon_draw.h"
#include "ui/main/main_commands_logic.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

QImage RoundContactPicture(const QImage &picture, const TCropRect &crop, const QSize &size)
{
    const QRect square = AvatarSquare(picture.size(), crop);
    if (square.isEmpty() || size.isEmpty())
        return {};
    // Drawn at the picture's own size first, then scaled once: a small circle drawn directly
    // would show the scaling's steps at its edge.
    QImage round(square.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the circle must be cleared
    // before drawing.
    round.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is scaled.
        QPainter p(&round);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, square.width(), square.height()));
        p.setClipPath(circle);
        p.drawImage(QPoint(0, 0), picture, square);
    }
    // The result has exactly the asked size, so a size that is not square gives an ellipse.
    return round.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

void drawPlaceholder(QPainter &canvas, const QRect &rect)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0xC8, 0xCC, 0xD2));
    canvas.drawEllipse(rect);
    QPainterPath clip;
    clip.addEllipse(QRectF(rect));
    canvas.setClipPath(clip);
    canvas.setBrush(Qt::white);
    const qreal w = rect.width(), h = rect.height();
    canvas.drawEllipse(QRectF(rect.left() + w * 0.34, rect.top() + h * 0.18, w * 0.32, h * 0.32));
    // The shoulders reach below the disc and the clip cuts them: in a 40-pixel square they run
    // from 22.4 to 46.4.
    canvas.drawEllipse(QRectF(rect.left() + w * 0.15, rect.top() + h * 0.56, w * 0.70, h * 0.60));
    canvas.restore();
}

} // namespace

TContactPictures::TContactPictures(TDB &mainDB) : m_mainDB(mainDB)
{
}

// Both lists were built on m_db, so they are released before that connection closes.
TContactPictures::~TContactPictures()
{
    m_icons.reset();
    m_contacts.reset();
    if (m_db)
        m_db->Close();
}

bool TContactPictures::ensureConnection()
{
    if (!m_mainDB.Connected())
        return false;
    // The clone is made once and kept; while the main connection is closed, callers get false even
    // if the clone exists.
    if (!m_db)
        m_db = CloneDBConnection(m_mainDB);
    return m_db && m_db->Connected();
}

TContact *TContactPictures::ContactsWithText(const QString &Text)
{
    if (!ensureConnection())
        return nullptr;
    if (!m_contacts)
        m_contacts = std::make_unique<TContactList>(m_db.get(), false, false, false);
    // The flag starts out true, so the first look-up loads the list. It is cleared only after
    // LoadAll returns, so a load that throws is tried again. Cached circles go at the same moment
    // because their keys hold only id and size and would hide a changed picture.
    if (m_contactsChanged) {
        m_contacts->LoadAll();
        m_contactsChanged = false;
        m_cache.clear();
    }
    const int i = m_contacts->FindText(Text);
    return i < 0 ? nullptr : m_contacts->Get(i);
}

bool TContactPictures::DrawContactAva(QPainter &canvas, const QRect &rect, TContact *contact, bool noCache)
{
    if (contact && !contact->HasPicture())
        return false;
    if (!contact) {
        drawPlaceholder(canvas, rect);
        return true;
    }
    // The size is part of the key, so a hit is painted at the corner without scaling.
    const QString key = AvatarCacheKey(contact->idItem(), rect.size());
    if (!noCache) {
        auto found = m_cache.find(key);
        if (found != m_cache.end()) {
            canvas.drawImage(rect.topLeft(), found->second);
            return true;
        }
    }
    // A picture that does not decode draws nothing; the row keeps its text.
    const QImage round =
        RoundContactPicture(QImage::fromData(contact->Picture()), contact->ImageCropRect(), rect.size());
    // True keeps DrawMailIcon from putting the sender picture in its place. The failure is not
    // cached, so the next paint decodes again.
    if (round.isNull())
        return true;
    if (!noCache)
        m_cache[key] = round;
    canvas.drawImage(rect.topLeft(), round);
    return true;
}

TMailIcon *TContactPictures::MailIconsFindIcon(const QString &email, const QString &name)
{
    if (!ensureConnection())
        return nullptr;
    if (!m_icons) {
        m_icons = std::make_unique<TMailIconList>(m_db.get());
        // OnIconLoaded is looked up when a picture arrives, so the owner may set or replace it
        // after the list exists.
        m_icons->OnIconLoaded = [this](TMailIcon *) {
            if (OnIconLoaded)
                OnIconLoaded();
        };
    }
    return m_icons->FindIcon(email.toLower(), name);
}

void TContactPictures::DrawMailIcon(QPainter &canvas, const QRect &rect, const QString &email,
                                    const QString &name)
{
    const bool initialsOnly = SenderDrawsInitialsOnly(email, name);
    // Without an address there is no contact search; the entry found by name and address draws
    // instead.
    if (!initialsOnly && !email.isEmpty()) {
        TContact *contact = ContactsWithText(email);
        if (contact && DrawContactAva(canvas, rect, contact, false))
            return;
    }
    if (TMailIcon *icon = MailIconsFindIcon(email, name))
        DrawIcon(*icon, canvas, rect, initialsOnly);
}
