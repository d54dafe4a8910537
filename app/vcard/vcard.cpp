/*
 * Turns vCard text into a TCDContact and back, and manages the contacts of an address book.
 * SetVCardText copies known properties into members and keeps each line as a TVCardField: known
 * ones in Fields, the rest in OtherFields. GetVCardText first brings Fields up to date from the
 * members, then writes both lists, so unknown properties survive the round trip. The END line must
 * stay last in Fields, because new lines are inserted before it. Store and Delete either set a
 * flag for later or go to the book's server at once.
 */
#include "app/vcard/vcard.h"
#include "app/vcard/vcard_text.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Counted in QString characters, not bytes; a continuation line spends one of them on its leading
// blank.
constexpr int FoldLength = 75;

// "HOME, pref" gives "HOME" and "pref". The case is left as read; the table lookups fold it
// themselves.
QStringList typeValues(const TVCardField &field)
{
    QStringList values;
    for (const QString &v : field.Param(QStringLiteral("TYPE")).split(u',', Qt::SkipEmptyParts))
        values << v.trimmed();
    return values;
}

// A name's position in the table is its bit: the third name gives 1 << 2 = 4, the first and third
// together 5. Names the table lacks are dropped, so the result may be 0. Only the type is folded
// to upper case, so the table must be in upper case already.
template <typename Bits> Bits bitsOf(const QStringList &types, const QStringList &table)
{
    Bits bits = 0;
    for (const QString &t : types) {
        const qsizetype i = table.indexOf(t.toUpper());
        if (i >= 0)
            bits |= Bits(1u << i);
    }
    return bits;
}

// The reverse of bitsOf, in table order and not in the order read: 5 gives the first and third
// names joined by a comma. Without a matching bit the result is empty, and setType in GetVCardText
// then writes no TYPE.
template <typename Bits> QString namesOf(Bits bits, const QStringList &table, bool lowerCase)
{
    QStringList names;
    for (qsizetype i = 0; i < table.size(); ++i)
        if (bits & (1u << i))
            names << (lowerCase ? table.at(i).toLower() : table.at(i));
    return names.join(u',');
}

// The order of the types decides, not that of the table: the first type that the table knows wins.
// The IMPP reader relies on -1 for none, since adding 1 turns it into 0, its value for no kind.
int firstIndexIn(const QStringList &types, const QStringList &table)
{
    for (const QString &t : types) {
        const qsizetype i = table.indexOf(t.toUpper());
        if (i >= 0)
            return int(i);
    }
    return -1;
}

// Looks for the text anywhere in the parameter, so "pref" and "home,pref" both count without a
// split.
bool typeHasPref(const TVCardField &field)
{
    return field.Param(QStringLiteral("TYPE")).toUpper().contains(u"PREF");
}

// Destroys the entry, so the caller's pointer is dead afterwards. A pointer that the list does not
// hold changes nothing.
template <typename T> void removeEntry(std::vector<std::unique_ptr<T>> &list, const T *entry)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [entry](const std::unique_ptr<T> &p) { return p.get() == entry; }),
               list.end());
}

// The list owns the new entry. The pointer stays good while the list grows, since only the
// unique_ptrs move, not the entries.
template <typename T> T *appendEntry(std::vector<std::unique_ptr<T>> &list)
{
    list.push_back(std::make_unique<T>());
    return list.back().get();
}

// Base64 with the blanks and line breaks of folded lines left out; none when it does not decode.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    QByteArray base64 = text.toLatin1();
    base64.replace(' ', QByteArray()).replace('\t', QByteArray());
    base64.replace('\r', QByteArray()).replace('\n', QByteArray());
    // Strict decoding stops at any foreign character, which is why the blanks had to go first. A
    // damaged value then gives none instead of wrong bytes.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The bytes of a data URI ("data:[<media type>][;parameters][;base64],<data>") and its media type;
// none when it is not one or its base64 does not decode.
std::optional<QByteArray> decodeDataURI(const QString &uri, QString &mediaType)
{
    // Only the first comma parts header from data; the data may hold more of them.
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // 5 is the length of "data:", which the caller has already checked.
    // "data:image/png;base64,AAAA" gives the header parts "image/png" and "base64", and the data
    // "AAAA".
    const QStringList header = uri.mid(5, comma - 5).split(u';');
    mediaType = header.value(0).trimmed();
    const QString data = uri.mid(comma + 1);
    // The search skips the media type. split() returns at least one part, so begin() + 1 is valid
    // even for "data:,x".
    const bool base64 = std::any_of(header.begin() + 1, header.end(), [](const QString &part) {
        return part.trimmed().compare(u"base64", Qt::CaseInsensitive) == 0;
    });
    if (base64)
        return decodeBase64(data);
    return QByteArray::fromPercentEncoding(data.toUtf8());
}

// The TYPE value of version 3.0 for an image media type ("image/jpeg" gives "JPEG"); any other
// text as it is.
QString contentTypeOf(const QString &type)
{
    const QString trimmed = type.trimmed();
    if (trimmed.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive))
        return trimmed.mid(6).toUpper();
    return trimmed;
}

// The media type of a data URI for the object's content type, or from the bytes when it has none.
QString mediaTypeOf(const QString &contentType, const QByteArray &data)
{
    QString type = contentType.trimmed();
    if (type.isEmpty()) {
        // The leading bytes are compared as C strings, so a signature added here must not contain
        // a zero byte.
        static const struct
        {
            const char *Magic;
            const char *Type;
        } magics[] = {{"\xFF\xD8\xFF", "JPEG"}, {"\x89PNG", "PNG"}, {"GIF8", "GIF"}, {"BM", "BMP"}};
        for (const auto &m : magics)
            if (data.startsWith(m.Magic))
                type = QLatin1String(m.Type);
        if (type.isEmpty())
            return QStringLiteral("application/octet-stream");
    }
    // "JPEG" gives "image/jpeg"; a type that already has a slash is only put in lower case.
    return type.contains(u'/') ? type.toLower() : QStringLiteral("image/") + type.toLower();
}

// Indexed by the service code, in step with VCardIMServiceNames: code 2 gives "sip", code 9 "icq",
// and 0 means no service. GetVCardText checks the code against the length of the names only, so
// this list must be at least as long.
const QStringList &imServiceSchemes()
{
    static const QStringList schemes = {QString(), "xmpp",  "sip",     "aim",     "msn",
                                        "twitter", "xmpp",  "xmpp",    "xmpp",    "icq",
                                        "ymsgr",   "skype", "x-apple", "x-apple", "x-owncloud-handle"};
    return schemes;
}

} // namespace

TCDContact::TCDContact(TCDAddressbook *addressbook) : Addressbook(addressbook)
{
    // Not a secret: the number only keeps two cards made in the same second apart.
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const QString uid =
        FormatVCardDate(now, true) + QString::number(QRandomGenerator::global()->bounded(2147483647));
    // Parsing a minimal card fills Fields with the frame from BEGIN to END into which later lines
    // are inserted.
    SetVCardText(
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:\r\nN:;;;;\r\nEND:VCARD\r\n").arg(uid));
    UID = uid;
    // The file name is appended to the book's URL as it stands: "/book/" and the UID 7 give
    // "/book/7.vcf".
    Href = (addressbook ? addressbook->URL : QString()) + uid + QStringLiteral(".vcf");
    // Must follow SetVCardText, which marks every card it reads as present on the server.
    ExistsOnServer = false;
}

TCDContact::~TCDContact()
{
    clearContent();
}

TCDAddressbook::~TCDAddressbook() = default;

// The book owns the contact. Each one is a heap object of its own, so pointers handed out earlier
// stay good when the list grows.
TCDContact *TCDAddressbook::AddContact()
{
    Contacts.push_back(std::make_unique<TCDContact>(this));
    return Contacts.back().get();
}

TCDContact *TCDAddressbook::FindContactByHref(const QString &Href) const
{
    for (const auto &contact : Contacts)
        if (contact->Href == Href)
            return contact.get();
    return nullptr;
}

// Searches from the end, so of two contacts with the same file name the later one is found, while
// FindContactByHref returns the first match. -1 when there is none.
int TCDAddressbook::IndexOfFileName(const QString &FileName) const
{
    for (int i = int(Contacts.size()) - 1; i >= 0; --i)
        if (Contacts[size_t(i)]->GetFileName() == FileName)
            return i;
    return -1;
}

// Destroys the contact without telling the server; Delete does that part first.
void TCDAddressbook::RemoveContact(TCDContact *contact)
{
    std::erase_if(Contacts, [contact](const std::unique_ptr<TCDContact> &c) { return c.get() == contact; });
}

// Downloads on first use and keeps the bytes in Data, so later calls cost nothing. An empty
// download is tried again at the next call. Without a contact, book or server the result is just
// empty. The reference points into this object and ends with it.
const QByteArray &TVCardEmbeddedObject::GetStream()
{
    if (Data.isEmpty() && !URL.isEmpty() && Contact && Contact->Addressbook && Contact->Addressbook->Server)
        Data = Contact->Addressbook->Server->DownloadObject(*this);
    return Data;
}

void TCDContact::Store(bool Deferred)
{
    // A contact without a formatted name is skipped silently, whether deferred or not.
    if (FormattedName.isEmpty())
        return;
    // The two flags exclude each other, so the last request wins: a deferred Store after a
    // deferred Delete leaves only ToStore set.
    if (Deferred) {
        ToStore = true;
        ToDelete = false;
        return;
    }
    if (!Addressbook || !Addressbook->Server)
        throw Exception(QStringLiteral("The address book has no server"));
    Addressbook->Server->StoreContact(*this);
}

void TCDContact::Delete(bool Deferred)
{
    if (Deferred) {
        ToStore = false;
        ToDelete = true;
        return;
    }
    if (!Addressbook)
        return;
    // Without an Href there is nothing to delete on the server, and the contact only leaves the
    // book. An exception in this step keeps it in the book.
    if (!Href.isEmpty()) {
        if (!Addressbook->Server)
            throw Exception(QStringLiteral("The address book has no server"));
        Addressbook->Server->DeleteContact(*this);
    }
    // This destroys the object itself, so it has to be the last statement: no member may be
    // touched after it.
    Addressbook->RemoveContact(this);
}

// Resets what comes from the card text. Href, the address book and the store and delete flags
// stay, so SetVCardText can read a new text into a contact that keeps its place.
void TCDContact::clearContent()
{
    UID.clear();
    GivenName.clear();
    FamilyName.clear();
    AdditionalNames.clear();
    NamePrefix.clear();
    NameSuffix.clear();
    for (QString *s :
         {&FormattedName, &SortString, &NickName, &Note, &Categories, &Mailer, &Classification, &ProdID,
          &Version, &OrgUnits, &Role, &Title, &Organization, &TimeZone, &GeoLatitude, &GeoLongitude})
        s->clear();
    Revision = Birthday = Anniversary = 0;
    Photo.reset();
    Key.reset();
    Sound.reset();
    Logo.reset();
    Addresses.clear();
    AddressLabels.clear();
    PhoneNumbers.clear();
    EMailAddresses.clear();
    URLs.clear();
    IMs.clear();
    OtherFields.clear();
    Fields.clear();
}

// Tries three forms in turn: data URI, location, data in the line itself. The data URI must come
// first, because "data:" also fits the scheme pattern and would be taken for a location. Returns
// null when the data does not decode.
std::unique_ptr<TVCardEmbeddedObject> TCDContact::ReadEmbeddedObject(const TVCardField &field)
{
    auto object = std::make_unique<TVCardEmbeddedObject>(this);
    if (field.HasParam(QStringLiteral("TYPE")))
        object->ContentType = field.Param(QStringLiteral("TYPE"));
    else if (field.HasParam(QStringLiteral("MEDIATYPE")))
        object->ContentType = contentTypeOf(field.Param(QStringLiteral("MEDIATYPE")));
    if (field.HasParam(QStringLiteral("ENCODING")))
        object->Encoding = field.Param(QStringLiteral("ENCODING"));
    // Both spellings become "b", so one test below is enough.
    if (object->Encoding.compare(u"base64", Qt::CaseInsensitive) == 0)
        object->Encoding = QStringLiteral("b");
    // The values were split at ";": joined again they give the whole value back.
    const QString joined = field.Joined();
    // Version 4.0 writes the object as a data URI, with or without VALUE=uri; 3.0 writers use it too.
    if (joined.trimmed().startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
        QString mediaType;
        auto decoded = decodeDataURI(joined.trimmed(), mediaType);
        if (!decoded)
            return nullptr;
        // The media type inside the URI replaces the one from the parameters: "image/png" there
        // gives PNG whatever TYPE said.
        if (!mediaType.isEmpty())
            object->ContentType = contentTypeOf(mediaType);
        object->Encoding = QStringLiteral("b");
        object->Data = *decoded;
        return object;
    }
    // A location: so marked, or (version 4.0, where that is the default) a value with a scheme,
    // which base64 never holds.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (field.Param(QStringLiteral("VALUE")).compare(u"uri", Qt::CaseInsensitive) == 0 ||
        (!field.HasParam(QStringLiteral("ENCODING")) && scheme.match(joined.trimmed()).hasMatch())) {
        // Only the address is kept; Data stays empty, which is what makes GetStream download it on
        // first use.
        object->Encoding.clear();
        object->URL = joined.trimmed();
        return object;
    }
    if (object->Encoding.compare(u"b", Qt::CaseInsensitive) == 0) {
        auto decoded = decodeBase64(joined);
        if (!decoded)
            return nullptr;
        object->Data = *decoded;
    } else {
        object->Data = joined.toUtf8();
    }
    return object;
}

// Starts from an empty contact, so a property missing from the text ends up empty. When a
// single-valued property occurs twice, the last line wins, and EnsureField relies on this when
// writing back.
void TCDContact::SetVCardText(const QString &text)
{
    clearContent();
    ExistsOnServer = true;
    const QStringList &phoneTypes = VCardPhoneTypeNames();
    for (const QString &line : VCardUnfoldCard(text)) {
        auto field = std::make_unique<TVCardField>();
        field->SetText(line);
        const QString &name = field->Name;
        const QString joined = field->Joined();
        const QString first = field->Values.Get(0);
        const TVCardField &f = *field;
        // Decides which list the line goes to at the end of the loop. Lines in Fields are
        // rewritten from the members, lines in OtherFields are written back from their own
        // contents.
        bool mapped = true;
        if (name == u"VERSION") {
            Version = first;
        } else if (name == u"REV") {
            Revision = ParseVCardDateTime(first);
        } else if (name == u"UID") {
            UID = joined;
        } else if (name == u"PRODID") {
            ProdID = joined;
        } else if (name == u"CLASS") {
            Classification = joined;
        } else if (name == u"BDAY") {
            Birthday = ParseVCardDateTime(first);
        } else if (name == u"ANNIVERSARY") {
            Anniversary = ParseVCardDateTime(first);
        } else if (name == u"MAILER") {
            Mailer = joined;
        } else if (name == u"CATEGORIES") {
            // The values were split at ";" and not at ",", so a list such as "Work,Friends" is
            // whole in the first value.
            Categories = first;
        } else if (name == u"NOTE") {
            Note = joined;
        } else if (name == u"FN") {
            FormattedName = joined;
        } else if (name == u"NICKNAME") {
            NickName = joined;
        } else if (name == u"TITLE") {
            Title = joined;
        } else if (name == u"ROLE") {
            Role = joined;
        } else if (name == u"SORT-STRING") {
            SortString = joined;
        } else if (name == u"N") {
            FamilyName = f.Values.Get(0);
            if (f.Values.size() > 1) {
                GivenName = f.Values.Get(1);
                // Additional names are kept with commas: "C D" in the card becomes "C,D" here, and
                // GetVCardText turns the commas back into blanks.
                AdditionalNames = QString(f.Values.Get(2)).replace(u' ', u',');
                NamePrefix = f.Values.Get(3);
                NameSuffix = f.Values.Get(4);
            }
        } else if (name == u"ORG") {
            Organization = f.Values.Get(0);
            // The first value is the organization, the rest its units: "Firm;Sales;North" gives
            // "Firm" and "Sales,North".
            OrgUnits = f.Values.mid(1).join(u',');
        } else if (name == u"GEO") {
            GeoLatitude = f.Values.Get(0);
            GeoLongitude = f.Values.Get(1);
        } else if (name == u"TZ") {
            TimeZone = first;
        } else if (name == u"PHOTO") {
            Photo = ReadEmbeddedObject(f);
        } else if (name == u"LOGO") {
            Logo = ReadEmbeddedObject(f);
        } else if (name == u"SOUND") {
            Sound = ReadEmbeddedObject(f);
        } else if (name == u"KEY") {
            Key = ReadEmbeddedObject(f);
        } else if (name == u"ADR" || name == u"LABEL") {
            const QStringList types = typeValues(f);
            // Without a TYPE parameter the first name of the table is assumed. A TYPE with no
            // known name gives 0 instead, and no TYPE is written back for it.
            quint8 bits =
                f.HasParam(QStringLiteral("TYPE")) ? bitsOf<quint8>(types, VCardAddressTypeNames()) : 1;
            // Bit 0x80 records the service type "other"; GetVCardText turns it back into that
            // parameter.
            if (f.Param(QStringLiteral("X-SERVICE-TYPE")).compare(u"other", Qt::CaseInsensitive) == 0)
                bits |= 0x80;
            if (name == u"ADR") {
                TVCardAddress *a = AddAddress();
                a->Types = bits;
                a->POBox = f.Values.Get(0);
                a->ExtendedAddress = f.Values.Get(1);
                a->Street = f.Values.Get(2);
                a->Locality = f.Values.Get(3);
                a->Region = f.Values.Get(4);
                a->PostalCode = f.Values.Get(5);
                a->Country = f.Values.Get(6);
                a->Group = f.Group;
            } else {
                TVCardAddressLabel *l = AddAddressLabel();
                l->Types = bits;
                l->Text = joined;
                l->Group = f.Group;
            }
        } else if (name == u"TEL") {
            TVCardPhoneNumber *p = AddPhoneNumber();
            // The same default as for addresses: no TYPE means the first phone type.
            p->Types = f.HasParam(QStringLiteral("TYPE")) ? bitsOf<quint16>(typeValues(f), phoneTypes) : 1;
            p->Number = joined;
            p->Group = f.Group;
        } else if (name == u"EMAIL") {
            TVCardEMailAddress *e = AddEMailAddress();
            e->Preferred = typeHasPref(f);
            e->Types = bitsOf<quint16>(typeValues(f), VCardEMailTypeNames());
            // 32 is 1 << 5, the sixth name of the e-mail table. It is set both when TYPE is
            // missing and when no name in it is known.
            if (e->Types == 0)
                e->Types = 32;
            e->Address = joined;
            e->Group = f.Group;
        } else if (name == u"URL") {
            TVCardURL *u = AddURL();
            if (f.HasParam(QStringLiteral("TYPE"))) {
                u->Preferred = typeHasPref(f);
                // An unknown type leaves the kind that a new entry starts with.
                const int kind = firstIndexIn(typeValues(f), VCardURLKindNames());
                if (kind >= 0)
                    u->Kind = quint8(kind);
            }
            u->URL = joined;
            u->Group = f.Group;
        } else if (name == u"IMPP") {
            TVCardIM *m = AddIM();
            // Counted from 1 so that 0 can mean no kind: the first name of the table gives 1, and
            // -1 from the search gives 0.
            m->Kind = quint8(firstIndexIn(typeValues(f), VCardIMKindNames()) + 1);
            m->Preferred = typeHasPref(f);
            m->Handle = joined;
            const qsizetype colon = joined.indexOf(u':');
            // Splits only with text on both sides of the colon: "xmpp:joe" gives the scheme "xmpp"
            // and the handle "joe", while "joe:" and ":joe" stay whole in Handle.
            if (colon > 0 && colon < joined.size() - 1) {
                m->Scheme = joined.left(colon);
                m->Handle = joined.mid(colon + 1);
            }
            const QString service = f.Param(QStringLiteral("X-SERVICE-TYPE"));
            const qsizetype code = service.isEmpty() ? -1 : VCardIMServiceNames().indexOf(service.toLower());
            // An unknown service (-1) and the table's entry 0 both leave Service as a new entry
            // has it.
            if (code > 0)
                m->Service = quint8(code);
            m->Group = f.Group;
        } else if (name == u"BEGIN" || name == u"END") {
        } else {
            // BEGIN and END do not get here: they count as mapped and stay in Fields, where END
            // marks the place for new lines.
            mapped = false;
        }
        (mapped ? Fields : OtherFields).push_back(std::move(field));
    }
}

// Keeps the last line, END in a complete card, at the end. The raw pointer is taken before the
// move and stays good through later insertions, since those shift only the unique_ptrs.
TVCardField *TCDContact::insertBeforeEnd(std::unique_ptr<TVCardField> field)
{
    TVCardField *raw = field.get();
    Fields.insert(Fields.empty() ? Fields.end() : Fields.end() - 1, std::move(field));
    return raw;
}

TVCardField *TCDContact::EnsureField(const QString &name)
{
    // Reading keeps the value of the last line of a name, so that line takes it back; an earlier
    // line of the same name (a second NOTE, say) keeps its own text.
    for (auto it = Fields.rbegin(); it != Fields.rend(); ++it)
        if ((*it)->Name == name)
            return it->get();
    auto field = std::make_unique<TVCardField>();
    field->SetText(name + u':');
    return insertBeforeEnd(std::move(field));
}

// Removes all lines of the name, repeated ones included, where EnsureField picks just the last.
void TCDContact::DeleteFields(const QString &name)
{
    Fields.erase(std::remove_if(Fields.begin(), Fields.end(),
                                [&name](const std::unique_ptr<TVCardField> &f) { return f->Name == name; }),
                 Fields.end());
}

// A blank value takes the line out instead of leaving an empty one behind.
void TCDContact::WriteSimpleProperty(const QString &name, const QString &value, bool lineMode)
{
    if (VCardIsBlank(value)) {
        DeleteFields(name);
        return;
    }
    // Splitting at ";" undoes the joining done on reading. The line mode serves VERSION,
    // CATEGORIES and TZ, of which SetVCardText reads just the first value.
    EnsureField(name)->Values = lineMode ? VCardSplitLines(value) : value.split(u';');
}

// Chooses between three forms: location, data URI for version 4, and inline data. Each one removes
// the parameters of the others, because the line may have been read in a different form.
void TCDContact::WriteEmbeddedObject(const QString &name, const TVCardEmbeddedObject *object)
{
    if (!object) {
        DeleteFields(name);
        return;
    }
    TVCardField *f = EnsureField(name);
    // The location wins over the bytes, so an object that GetStream has downloaded is still
    // written as its address and not copied into the card.
    if (!VCardIsBlank(object->URL)) {
        f->RemoveParam(QStringLiteral("ENCODING"));
        f->SetParam(QStringLiteral("VALUE"), QStringLiteral("uri"));
        f->Values = VCardSplitLines(object->URL);
        return;
    }
    // A line read as a location carries VALUE=uri, which would make the data below be read as an
    // address.
    f->RemoveParam(QStringLiteral("VALUE"));
    const bool binary = object->Encoding.compare(u"b", Qt::CaseInsensitive) == 0 ||
                        object->Encoding.compare(u"base64", Qt::CaseInsensitive) == 0;
    if (binary && Version.trimmed().startsWith(u'4')) {
        // Version 4.0 has no ENCODING parameter and its TYPE means home or work: the object is a
        // data URI that names its media type.
        f->RemoveParam(QStringLiteral("ENCODING"));
        f->RemoveParam(QStringLiteral("TYPE"));
        f->RemoveParam(QStringLiteral("MEDIATYPE"));
        f->QuotedPrintable = false;
        // Split at ";" because Values holds the parts between semicolons: "data:image/png" and
        // "base64,AAAA" for a small PNG. ReadEmbeddedObject joins them again.
        f->Values = (QStringLiteral("data:") + mediaTypeOf(object->ContentType, object->Data) +
                     QStringLiteral(";base64,") + QString::fromLatin1(object->Data.toBase64()))
                        .split(u';');
        return;
    }
    // Written in one order, whatever form the line was read in.
    f->RemoveParam(QStringLiteral("MEDIATYPE"));
    f->RemoveParam(QStringLiteral("ENCODING"));
    f->RemoveParam(QStringLiteral("TYPE"));
    if (binary) {
        f->QuotedPrintable = false;
        f->SetParam(QStringLiteral("ENCODING"), QStringLiteral("b"));
        f->Values = QStringList{QString::fromLatin1(object->Data.toBase64())};
    } else {
        f->Values = QStringList{QString::fromUtf8(object->Data)};
    }
    if (!VCardIsBlank(object->ContentType))
        f->SetParam(QStringLiteral("TYPE"), contentTypeOf(object->ContentType));
}

// Changes Fields as it goes, so it is not const. The members are the truth: a known line takes its
// value from them, whatever the line held before.
QString TCDContact::GetVCardText()
{
    WriteSimpleProperty(QStringLiteral("UID"), UID, false);
    // FN and N are written even when empty, unlike the properties that go through
    // WriteSimpleProperty.
    EnsureField(QStringLiteral("FN"))->Values = FormattedName.split(u';');
    TVCardField *n = EnsureField(QStringLiteral("N"));
    // A card marked as a group has no name parts, so N repeats the formatted name. The mark is an
    // unmapped property and is therefore looked up in OtherFields.
    if (GetOtherValue(QStringLiteral("X-ADDRESSBOOKSERVER-KIND")) == u"group")
        n->Values = FormattedName.split(u';');
    else
        n->Values = {FamilyName, GivenName, QString(AdditionalNames).replace(u',', u' '), NamePrefix,
                     NameSuffix};
    WriteSimpleProperty(QStringLiteral("SORT-STRING"), SortString, false);
    WriteSimpleProperty(QStringLiteral("NICKNAME"), NickName, false);
    WriteSimpleProperty(QStringLiteral("VERSION"), Version, true);
    WriteSimpleProperty(QStringLiteral("PRODID"), ProdID, false);
    WriteSimpleProperty(QStringLiteral("CLASS"), Classification, false);
    const std::pair<const char *, TDateTime> dates[] = {{"BDAY", Birthday}, {"ANNIVERSARY", Anniversary}};
    for (const auto &[name, value] : dates) {
        // 0 stands for no date, as clearContent sets it.
        if (value == 0) {
            DeleteFields(QString::fromLatin1(name));
            continue;
        }
        TVCardField *f = EnsureField(QString::fromLatin1(name));
        f->SetParam(QStringLiteral("VALUE"), QStringLiteral("DATE"));
        // floor drops the time of day: 36526.75 is written as day 36526, to match VALUE=DATE.
        f->Values = QStringList{FormatVCardDate(std::floor(value), false)};
    }
    WriteSimpleProperty(QStringLiteral("MAILER"), Mailer, false);
    WriteSimpleProperty(QStringLiteral("CATEGORIES"), Categories, true);
    WriteSimpleProperty(QStringLiteral("NOTE"), Note, false);
    // One of the two is enough to keep the line, so units without an organization leave its first
    // value empty.
    if (VCardIsBlank(Organization) && VCardIsBlank(OrgUnits))
        DeleteFields(QStringLiteral("ORG"));
    else
        EnsureField(QStringLiteral("ORG"))->Values = QStringList{Organization} + OrgUnits.split(u',');
    WriteSimpleProperty(QStringLiteral("TITLE"), Title, false);
    WriteSimpleProperty(QStringLiteral("ROLE"), Role, false);
    WriteSimpleProperty(QStringLiteral("TZ"), TimeZone, true);
    // A position needs both numbers; one alone removes the line.
    if (VCardIsBlank(GeoLatitude) || VCardIsBlank(GeoLongitude))
        DeleteFields(QStringLiteral("GEO"));
    else
        EnsureField(QStringLiteral("GEO"))->Values = QStringList{GeoLatitude, GeoLongitude};
    // The form of these four depends on Version as it stands now: a card whose version begins with
    // 4 gets data URIs.
    WriteEmbeddedObject(QStringLiteral("PHOTO"), Photo.get());
    WriteEmbeddedObject(QStringLiteral("LOGO"), Logo.get());
    WriteEmbeddedObject(QStringLiteral("SOUND"), Sound.get());
    WriteEmbeddedObject(QStringLiteral("KEY"), Key.get());

    // Builds a line from name and group. Keeping the group matters: an X-ABLABEL line in
    // OtherFields belongs to its entry through nothing but the same group.
    auto newLine = [this](const QString &name, const QString &group) {
        auto field = std::make_unique<TVCardField>();
        field->Name = name;
        field->Group = group;
        return insertBeforeEnd(std::move(field));
    };
    auto setType = [](TVCardField *f, const QString &type) {
        if (!type.isEmpty())
            f->SetParam(QStringLiteral("TYPE"), type);
    };
    // Properties that may repeat are written anew: all old lines go, then each entry adds its own
    // line before END, in list order. Matching old lines to changed entries is not needed this
    // way.
    DeleteFields(QStringLiteral("ADR"));
    for (const auto &a : Addresses) {
        TVCardField *f = newLine(QStringLiteral("ADR"), a->Group);
        setType(f, namesOf(a->Types, VCardAddressTypeNames(), true));
        if (a->Types & 0x80)
            f->SetParam(QStringLiteral("X-SERVICE-TYPE"), QStringLiteral("other"));
        f->Values = {a->POBox,  a->ExtendedAddress, a->Street, a->Locality,
                     a->Region, a->PostalCode,      a->Country};
    }
    DeleteFields(QStringLiteral("LABEL"));
    for (const auto &l : AddressLabels) {
        TVCardField *f = newLine(QStringLiteral("LABEL"), l->Group);
        setType(f, namesOf(l->Types, VCardAddressTypeNames(), false));
        if (l->Types & 0x80)
            f->SetParam(QStringLiteral("X-SERVICE-TYPE"), QStringLiteral("other"));
        // The text was joined with ";" on reading, so cutting it there gives the separate values
        // back.
        f->Values = l->Text.split(u';');
    }
    DeleteFields(QStringLiteral("TEL"));
    for (const auto &p : PhoneNumbers) {
        TVCardField *f = newLine(QStringLiteral("TEL"), p->Group);
        setType(f, namesOf(p->Types, VCardPhoneTypeNames(), true));
        f->Values = p->Number.split(u';');
    }
    DeleteFields(QStringLiteral("EMAIL"));
    for (const auto &e : EMailAddresses) {
        TVCardField *f = newLine(QStringLiteral("EMAIL"), e->Group);
        setType(f, namesOf(e->Types, VCardEMailTypeNames(), true) +
                       (e->Preferred ? QStringLiteral(",pref") : QString()));
        f->Values = e->Address.split(u';');
    }
    DeleteFields(QStringLiteral("URL"));
    for (const auto &u : URLs) {
        TVCardField *f = newLine(QStringLiteral("URL"), u->Group);
        setType(f, VCardURLKindNames().value(u->Kind).toLower() +
                       (u->Preferred ? QStringLiteral(",PREF") : QString()));
        f->Values = u->URL.split(u';');
    }
    DeleteFields(QStringLiteral("IMPP"));
    for (const auto &m : IMs) {
        TVCardField *f = newLine(QStringLiteral("IMPP"), m->Group);
        // Takes back the 1 added on reading, so kind 1 is the first name of the table. Without a
        // kind, the preference alone still makes a TYPE.
        if (m->Kind != 0)
            setType(f, VCardIMKindNames().value(m->Kind - 1).toLower() +
                           (m->Preferred ? QStringLiteral(",PREF") : QString()));
        else if (m->Preferred)
            setType(f, QStringLiteral("PREF"));
        QString scheme = m->Scheme;
        // For a known service the scheme comes from the table and replaces the one read: service
        // 11 is written with "skype". Otherwise the entry's own scheme is used.
        if (m->Service != 0 && m->Service < VCardIMServiceNames().size()) {
            f->SetParam(QStringLiteral("X-SERVICE-TYPE"), VCardIMServiceNames().at(m->Service));
            scheme = imServiceSchemes().at(m->Service);
        }
        f->Values = QStringList{scheme + u':' + m->Handle};
    }

    QString out;
    auto writeLine = [&out](const QString &line, bool fold) {
        if (line.isEmpty())
            return;
        qsizetype pos = 0;
        qsizetype chunk = FoldLength;
        // The first piece holds 75 characters, later ones 74 after their blank, so a line of 200
        // becomes pieces of 75, 74 and 51. take stays at 1 or more, so pos moves on in every round
        // and the loop ends.
        while (fold && line.size() - pos > chunk) {
            qsizetype take = chunk;
            // never part a surrogate pair: half a character is no valid UTF-8
            if (line.at(pos + take - 1).isHighSurrogate())
                --take;
            // nor end a piece in "=": a quoted-printable line would read it as a soft line break
            while (take > 1 && line.at(pos + take - 1) == u'=')
                --take;
            out += line.mid(pos, take) + QStringLiteral("\r\n ");
            pos += take;
            chunk = FoldLength - 1;
        }
        out += line.mid(pos) + QStringLiteral("\r\n");
    };
    // Stops before the last line. Written as i + 1 < size() because size() - 1 would wrap around
    // for an empty list.
    for (size_t i = 0; i + 1 < Fields.size(); ++i)
        writeLine(Fields[i]->GetText(), true);
    for (const auto &f : OtherFields)
        writeLine(f->GetText(), true);
    // The last line of Fields, END in a complete card, must follow the other fields or they would
    // fall outside the card.
    if (!Fields.empty())
        writeLine(Fields.back()->GetText(), false);
    return out;
}

// Ignores case and returns the first match, so a second line of the same name is out of reach
// here. The pointer belongs to OtherFields.
TVCardField *TCDContact::FindOtherField(const QString &name) const
{
    for (const auto &f : OtherFields)
        if (f->Name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// A missing line and a blank one both give an empty string; use FindOtherField to tell them apart.
QString TCDContact::GetOtherValue(const QString &name) const
{
    const TVCardField *f = FindOtherField(name);
    return f ? f->Joined().trimmed() : QString();
}

// Works on the first line of the name only. An empty value removes that line, and without a line
// it does nothing.
void TCDContact::SetOtherValue(const QString &name, const QString &value)
{
    TVCardField *f = FindOtherField(name);
    if (value.isEmpty()) {
        if (f)
            RemoveOtherField(f);
        return;
    }
    if (!f)
        f = AddOtherField(name + u':');
    f->Values = value.split(u';');
}

// Takes a whole line, name and colon included. It goes to OtherFields even when its name is a
// known property, and no member is set from it.
TVCardField *TCDContact::AddOtherField(const QString &lineText)
{
    OtherFields.push_back(std::make_unique<TVCardField>());
    OtherFields.back()->SetText(lineText);
    return OtherFields.back().get();
}

// The index is not checked: it must lie within OtherFields.
void TCDContact::DeleteOtherField(int index)
{
    OtherFields.erase(OtherFields.begin() + index);
}

void TCDContact::RemoveOtherField(TVCardField *field)
{
    removeEntry(OtherFields, field);
}

void TCDContact::DeleteGroupField(const QString &group, const QString &name)
{
    // Lines without a group have an empty one too, so an empty group would match the labels of
    // unrelated entries.
    if (group.isEmpty())
        return;
    // Runs backwards so that erasing shifts only lines already looked at. The test i-- > 0 lets
    // the unsigned counter reach 0 without wrapping before the body runs.
    for (auto i = OtherFields.size(); i-- > 0;)
        if (OtherFields[i]->Group == group && OtherFields[i]->Name == name)
            OtherFields.erase(OtherFields.begin() + qsizetype(i));
}

TVCardAddress *TCDContact::AddAddress()
{
    return appendEntry(Addresses);
}
TVCardAddressLabel *TCDContact::AddAddressLabel()
{
    return appendEntry(AddressLabels);
}
TVCardPhoneNumber *TCDContact::AddPhoneNumber()
{
    return appendEntry(PhoneNumbers);
}
TVCardEMailAddress *TCDContact::AddEMailAddress()
{
    return appendEntry(EMailAddresses);
}
TVCardURL *TCDContact::AddURL()
{
    return appendEntry(URLs);
}
TVCardIM *TCDContact::AddIM()
{
    return appendEntry(IMs);
}

void TCDContact::RemoveAddress(TVCardAddress *entry)
{
    // The label goes first, while the entry that holds the group name still exists; removeEntry
    // destroys it.
    DeleteGroupField(entry->Group, QStringLiteral("X-ABLABEL"));
    removeEntry(Addresses, entry);
}

void TCDContact::RemovePhoneNumber(TVCardPhoneNumber *entry)
{
    DeleteGroupField(entry->Group, QStringLiteral("X-ABLABEL"));
    removeEntry(PhoneNumbers, entry);
}

void TCDContact::DeletePhoneNumber(int index)
{
    // at() throws std::out_of_range for a bad index, a negative one included, before anything is
    // removed.
    RemovePhoneNumber(PhoneNumbers.at(index).get());
}

void TCDContact::RemoveURL(TVCardURL *entry)
{
    DeleteGroupField(entry->Group, QStringLiteral("X-ABLABEL"));
    removeEntry(URLs, entry);
}

void TCDContact::RemoveEMailAddress(TVCardEMailAddress *entry)
{
    removeEntry(EMailAddresses, entry);
}

void TCDContact::DeleteEMailAddress(int index)
{
    RemoveEMailAddress(EMailAddresses.at(index).get());
}

void TCDContact::RemoveIM(TVCardIM *entry)
{
    removeEntry(IMs, entry);
}

// The UID follows the file name of the new Href, replacing the one from the card. An unchanged
// Href leaves the UID alone.
void TCDContact::SetHref(const QString &href)
{
    if (href == Href)
        return;
    Href = href;
    UID = URLFileName(href);
}

QString TCDContact::GetFileName() const
{
    return URLFileName(Href);
}

TDateTime TCDContact::GetRevision() const
{
    const TDateTime utc = GetRevisionUTC();
    // 0 means no revision and must stay 0: a shift by the time zone would turn it into a
    // real-looking date.
    return utc == 0 ? 0 : qrvl::UTCToLocalTime(utc);
}
