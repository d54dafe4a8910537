/*
 * Fills a database with invented contacts, photos and two levels of groups, and reports what it
 * then holds. The texts of a contact are drawn from its index alone, so a benchmark can ask
 * ContactTexts what contact k holds without reading the database. storeCorpus stores the contacts
 * in batches, collects their ids by group, and stores the groups last, because they need those
 * ids. Make times this and counts the result with queries, and MakeReported prints the counts and
 * ends the process when contacts are missing. PrepareContactsWindow is a separate step that sets
 * up the settings and the view.
 */
#include "bench/common/contacts_corpus.h"

#include "bench/common/bench_times.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace ContactsCorpus {

namespace {

// Contacts stored per transaction: big enough that the commits' forced writes are few, small
// enough that one batch's contacts and their texts stay a few megabytes.
constexpr int corpusBatch = 2500;

// The field ids in the order in which contactTexts lists its texts; the two are joined by
// position. The first entry, 1, gets the first name, the second, 2, the last name, and the last,
// 99, the notes. An id added here needs its text at the same place there.
constexpr qint32 corpusFields[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 14, 15, 21, 22, 24,
                                   25, 26, 27, 28, 29, 30, 31, 32, 36, 37, 43, 60, 61, 62, 99};
// Catches a changed number of ids when compiling. It cannot see a changed order, nor the length of
// the list contactTexts builds.
static_assert(std::size(corpusFields) == 30);

// Names are picked by a random number modulo the size of the table, so adding or removing one
// gives nearly all contacts another first name. The accented ones exercise the conversion in
// corpusAddressPart.
const char *const corpusFirstNames[] = {
    "Anna",    "Ben",    "Clara",    "David",    "Emma",     "Felix",   "Grace",      "Hugo",     "Iris",
    "Jonas",   "Karin",  "Leo",      "Maria",    "Nils",     "Olga",    "Paul",       "Ruth",     "Sven",
    "Tomas",   "Vera",   "Yusuf",    "Zoe",      "Renée",    "Jürgen",  "Søren",      "Chloé",    "Agnieszka",
    "Björn",   "Carmen", "Dmitri",   "Elif",     "Farid",    "Giulia",  "Hannah",     "Ismael",   "Jana",
    "Kenji",   "Lucía",  "Mateo",    "Noor",     "Oskar",    "Priya",   "Quentin",    "Rosa",     "Stefan",
    "Tereza",  "Ulrike", "Valentin", "Wiebke",   "Xavier",   "Yara",    "Zofia",      "Amélie",   "Bruno",
    "Camille", "Dario",  "Eva",      "Frida",    "Gustav",   "Helena",  "Ingrid",     "Jakob",    "Katarzyna",
    "Lars",    "Mila",   "Niklas",   "Ophelia",  "Pietro",   "Rafael",  "Sofia",      "Tobias",   "Ursula",
    "Viktor",  "Wanda",  "Aiko",     "Benedikt", "Cem",      "Daniela", "Emil",       "Fatima",   "Georg",
    "Hiroshi", "Ilse",   "Jörg",     "Klaus",    "Lena",     "Magnus",  "Nadia",      "Otto",     "Pauline",
    "Ronja",   "Samuel", "Theo",     "Uwe",      "Vivienne", "William", "Aleksander", "Beatriz",  "Conor",
    "Dóra",    "Erik",   "Flora",    "Gabriel",  "Henrik",   "Isabel",  "Johanna",    "Kai",      "Linnea",
    "Marek",   "Nora",   "Olivia",   "Pavel",    "Rebecca",  "Simon",   "Tanja",      "Anders",   "Chiara",
    "Declan",  "Elena",  "Finn",     "Greta",    "Hamid",    "Ida",     "Julien",     "Kristina", "Luca",
    "Marta",   "Oliver", "Patrick",  "Sanna",    "Tim",      "Ana",     "Mehmet",     "Siobhan",  "Yuki"};

// Some entries hold a space or an apostrophe, which mail names and domains must not carry: "de
// Vries" becomes devries and "O'Brien" becomes obrien there.
const char *const corpusLastNames[] = {
    "Müller",    "Schmidt",      "Schneider",  "Fischer",    "Weber",     "Meyer",   "Wagner",
    "Becker",    "Hoffmann",     "Schäfer",    "Koch",       "Richter",   "Klein",   "Wolf",
    "Schröder",  "Neumann",      "Braun",      "Zimmermann", "Hartmann",  "Krüger",  "Lange",
    "Keller",    "Novak",        "Garcia",     "Okafor",     "Lindqvist", "Tanaka",  "Rossi",
    "Berg",      "Walsh",        "Dubois",     "Kowalski",   "Haddad",    "Ivanova", "Moreau",
    "Kowalczyk", "Nowak",        "Wiśniewski", "Dvořák",     "Svoboda",   "Horváth", "Nagy",
    "Jansen",    "de Vries",     "van Dijk",   "Bakker",     "Visser",    "Smit",    "Janssens",
    "Peeters",   "Lefebvre",     "Martin",     "Bernard",    "Laurent",   "Girard",  "Fournier",
    "Fernández", "López",        "Martínez",   "Sánchez",    "Pérez",     "Gómez",   "Ruiz",
    "Bianchi",   "Romano",       "Colombo",    "Ricci",      "Marino",    "Greco",   "Conti",
    "Andersson", "Johansson",    "Karlsson",   "Nilsson",    "Eriksson",  "Larsen",  "Hansen",
    "Pedersen",  "Nielsen",      "Virtanen",   "Korhonen",   "Mäkinen",   "O'Brien", "Murphy",
    "Kelly",     "Byrne",        "Smith",      "Jones",      "Taylor",    "Brown",   "Williams",
    "Wilson",    "Evans",        "Thomas",     "Roberts",    "Johnson",   "Miller",  "Davis",
    "Anderson",  "Clark",        "Lewis",      "Walker",     "Young",     "Allen",   "King",
    "Wright",    "Scott",        "Green",      "Baker",      "Adams",     "Nelson",  "Carter",
    "Mitchell",  "Campbell",     "Stewart",    "MacLeod",    "Fraser",    "Suzuki",  "Watanabe",
    "Yamamoto",  "Nakamura",     "Kobayashi",  "Kim",        "Park",      "Chen",    "Wang",
    "Nguyen",    "Tran",         "Singh",      "Patel",      "Sharma",    "Yılmaz",  "Demir",
    "Kaya",      "Şahin",        "Öztürk",     "Popescu",    "Ionescu",   "Petrov",  "Sokolov",
    "Kuznetsov", "Papadopoulos", "Georgiou",   "Costa",      "Silva",     "Santos",  "Oliveira",
    "Pereira",   "Almeida",      "Haas",       "Gruber",     "Huber",     "Bauer",   "Steiner",
    "Moser",     "Brunner",      "Frei",       "Graf",       "Baumann",   "Lehmann", "Winter",
    "Sommer",    "Vogel",        "Fuchs",      "Roth",       "Beck",      "Lorenz",  "Kraus",
    "Böhm",      "Albrecht",     "Franke",     "Winkler",    "Ahmadi",    "Rahman",  "Hussain",
    "Mendel",    "Rosenthal",    "Adler",      "Falk",       "Hirsch",    "Engel",   "Sauer"};

// A city of the addresses: the other parts of its address and its phone numbers go with it.
struct TCorpusCity
{
    const char *City;
    const char *State;
    const char *Country;
    const char *Dialling; // country calling code
    // Also the row of corpusStreets from which the streets of this city are drawn.
    int Style;            // which street names and postal codes the country has
};

// The values are row numbers of corpusStreets, so both have to keep the same order. A style put in
// the middle needs its row of streets at the same place. The enum is unscoped so that a style can
// serve as an index without a cast.
enum : int {
    styleGerman,
    styleDutch,
    styleFrench,
    styleSpanish,
    styleItalian,
    styleNordic,
    styleBritish,
    styleAmerican
};

// Used in two ways: contacts draw their home and work city from it at random, while groupName
// walks through it in order. Reordering it therefore changes the names of the groups as well as
// the addresses.
const TCorpusCity corpusCities[] = {
    {"Berlin", "Berlin", "Germany", "+49", styleGerman},
    {"Hamburg", "Hamburg", "Germany", "+49", styleGerman},
    {"München", "Bayern", "Germany", "+49", styleGerman},
    {"Köln", "Nordrhein-Westfalen", "Germany", "+49", styleGerman},
    {"Leipzig", "Sachsen", "Germany", "+49", styleGerman},
    {"Stuttgart", "Baden-Württemberg", "Germany", "+49", styleGerman},
    {"Wien", "Wien", "Austria", "+43", styleGerman},
    {"Graz", "Steiermark", "Austria", "+43", styleGerman},
    {"Zürich", "Zürich", "Switzerland", "+41", styleGerman},
    {"Basel", "Basel-Stadt", "Switzerland", "+41", styleGerman},
    {"Amsterdam", "Noord-Holland", "Netherlands", "+31", styleDutch},
    {"Rotterdam", "Zuid-Holland", "Netherlands", "+31", styleDutch},
    {"Utrecht", "Utrecht", "Netherlands", "+31", styleDutch},
    {"Antwerpen", "Antwerpen", "Belgium", "+32", styleDutch},
    {"Paris", "Île-de-France", "France", "+33", styleFrench},
    {"Lyon", "Auvergne-Rhône-Alpes", "France", "+33", styleFrench},
    {"Marseille", "Provence-Alpes-Côte d'Azur", "France", "+33", styleFrench},
    {"Madrid", "Comunidad de Madrid", "Spain", "+34", styleSpanish},
    {"Barcelona", "Cataluña", "Spain", "+34", styleSpanish},
    {"Sevilla", "Andalucía", "Spain", "+34", styleSpanish},
    {"Milano", "Lombardia", "Italy", "+39", styleItalian},
    {"Roma", "Lazio", "Italy", "+39", styleItalian},
    {"Torino", "Piemonte", "Italy", "+39", styleItalian},
    {"Stockholm", "Stockholms län", "Sweden", "+46", styleNordic},
    {"Göteborg", "Västra Götaland", "Sweden", "+46", styleNordic},
    {"Oslo", "Oslo", "Norway", "+47", styleNordic},
    {"København", "Hovedstaden", "Denmark", "+45", styleNordic},
    {"Helsinki", "Uusimaa", "Finland", "+358", styleNordic},
    {"London", "England", "United Kingdom", "+44", styleBritish},
    {"Manchester", "England", "United Kingdom", "+44", styleBritish},
    {"Edinburgh", "Scotland", "United Kingdom", "+44", styleBritish},
    {"Dublin", "Leinster", "Ireland", "+353", styleBritish},
    {"New York", "NY", "United States", "+1", styleAmerican},
    {"Boston", "MA", "United States", "+1", styleAmerican},
    {"Chicago", "IL", "United States", "+1", styleAmerican},
    {"Seattle", "WA", "United States", "+1", styleAmerican},
    {"Austin", "TX", "United States", "+1", styleAmerican},
    {"San Francisco", "CA", "United States", "+1", styleAmerican},
    {"Toronto", "ON", "Canada", "+1", styleAmerican},
    {"Vancouver", "BC", "Canada", "+1", styleAmerican},
};

// One row for each style, in the order of the enum. The rows must stay full: contactTexts draws
// from 12 entries, and a shorter row would be padded with null pointers.
const char *const corpusStreets[][12] = {
    {"Lindenstraße", "Hauptstraße", "Bahnhofstraße", "Gartenweg", "Schillerstraße", "Goethestraße",
     "Am Markt", "Bergstraße", "Mozartgasse", "Rosenweg", "Kirchplatz", "Uferstraße"},
    {"Keizersgracht", "Prinsengracht", "Kerkstraat", "Dorpsstraat", "Molenweg", "Stationsplein",
     "Nieuwe Binnenweg", "Lange Voorhout", "Meir", "Oudegracht", "Zuidlaan", "Havenstraat"},
    {"Rue de Rivoli", "Rue Victor Hugo", "Avenue Jean Jaurès", "Boulevard Voltaire", "Rue de la Paix",
     "Place Bellecour", "Rue Pasteur", "Quai des Belges", "Rue du Moulin", "Allée des Tilleuls",
     "Rue Saint-Honoré", "Avenue Foch"},
    {"Calle Mayor", "Gran Vía", "Calle de Alcalá", "Paseo de Gracia", "Calle Real",
     "Avenida de la Constitución", "Calle del Sol", "Plaza Mayor", "Calle Sierpes", "Rambla de Catalunya",
     "Calle Nueva", "Calle Luna"},
    {"Via Roma", "Corso Vittorio Emanuele", "Via Garibaldi", "Via Dante", "Piazza del Duomo", "Via Mazzini",
     "Via Veneto", "Corso Buenos Aires", "Via del Corso", "Via Po", "Viale Monza", "Via Verdi"},
    {"Drottninggatan", "Storgatan", "Karl Johans gate", "Strøget", "Mannerheimintie", "Kungsgatan",
     "Vasagatan", "Nørrebrogade", "Aleksanterinkatu", "Bogstadveien", "Linnégatan", "Østerbrogade"},
    {"High Street", "Baker Street", "Church Road", "Station Road", "Victoria Road", "Mill Lane",
     "Princes Street", "Grafton Street", "Oxford Road", "Park Avenue", "Queen's Road", "King Street"},
    {"Main Street", "Elm Street", "Maple Avenue", "Oak Street", "Washington Avenue", "Lake Shore Drive",
     "Pine Street", "Market Street", "Queen Street West", "Congress Avenue", "Broadway", "Cedar Lane"},
};

// The ending .example is reserved for documentation, so none of the generated addresses can belong
// to a real mailbox.
const char *const corpusMailProviders[] = {"mailhub.example",   "postbox.example", "inbox.example",
                                           "letterkit.example", "webpost.example", "freemail.example",
                                           "netpost.example",   "homemail.example"};

// The stem and the kind of a company also make its domain, with spaces and signs dropped: "Granite
// Peak" and "Foods" give granitepeak-foods.example.
const char *const corpusCompanyStems[] = {
    "Northwind", "Bluefjord",  "Kestrel",    "Alder & Finch", "Hollowbrook", "Meridian",    "Polaris",
    "Quillon",   "Redwater",   "Silverline", "Tannery Row",   "Ironbridge",  "Greenleaf",   "Harbourside",
    "Lumen",     "Oakhurst",   "Pinnacle",   "Riverstone",    "Stellar",     "Brightwave",  "Copperfield",
    "Driftwood", "Evergreen",  "Foxglove",   "Granite Peak",  "Highmoor",    "Juniper",     "Larkspur",
    "Moonstone", "Nordlicht",  "Oberland",   "Rheinblick",    "Sonnenberg",  "Alpenglühen", "Zeeland",
    "Amstel",    "Bellavista", "Costa Azul", "Vesterhav",     "Fjellvik"};
const char *const corpusCompanyKinds[] = {"Logistics",   "Consulting", "Software",  "Bank",     "Insurance",
                                          "Engineering", "Architects", "Foods",     "Pharma",   "Media",
                                          "Energy",      "Robotics",   "Textiles",  "Legal",    "Medical",
                                          "Travel",      "Builders",   "Analytics", "Printing", "Outfitters"};
const char *const corpusCompanyForms[] = {"GmbH", "AG",   "B.V.", "S.A.",  "S.p.A.", "AB",
                                          "Ltd",  "Inc.", "LLC",  "& Co.", "Group",  ""};

const char *const corpusJobTitles[] = {"Sales Manager",
                                       "Software Developer",
                                       "Project Manager",
                                       "Accountant",
                                       "Marketing Director",
                                       "Chief Executive Officer",
                                       "Office Manager",
                                       "Engineer",
                                       "Consultant",
                                       "Product Owner",
                                       "Head of Purchasing",
                                       "Lawyer",
                                       "Architect",
                                       "Nurse",
                                       "Data Analyst",
                                       "Designer",
                                       "Technician",
                                       "Team Lead",
                                       "Controller",
                                       "HR Business Partner",
                                       "Account Executive",
                                       "Research Scientist",
                                       "Quality Manager",
                                       "Buyer",
                                       "Logistics Planner",
                                       "Customer Success Manager",
                                       "Chief Financial Officer",
                                       "Editor",
                                       "Pharmacist",
                                       "Operations Manager",
                                       "Teacher",
                                       "Translator"};
const char *const corpusDepartments[] = {"Sales",           "Research and Development",
                                         "Finance",         "Marketing",
                                         "Human Resources", "Purchasing",
                                         "Legal",           "IT",
                                         "Logistics",       "Customer Service",
                                         "Production",      "Quality Assurance",
                                         "Management",      "Facilities",
                                         "Communications",  "Training"};
const char *const corpusNotePhrases[] = {
    "Met at the trade fair in spring, interested in a follow-up.",
    "Prefers calls in the morning.",
    "Send the updated price list before the end of the quarter.",
    "Old friend from university; ask about the family.",
    "Vegetarian, remember for the team dinner.",
    "Has the spare key to the cabin.",
    "Introduced by the regional office.",
    "Speaks German, English and a little Spanish.",
    "Call back about the offer for the new warehouse.",
    "Birthday card every year, sent by post.",
    "Invoices go to the accounting address, not the office.",
    "Plays in the Thursday football group.",
    "Asked for a reference letter in June.",
    "Do not call during school holidays.",
    "Needs the contract signed by both directors.",
    "Recommended the plumber for the kitchen.",
    "Runs the local choir.",
    "Allergic to nuts.",
    "Moved from the sales team to purchasing last year.",
    "Likes to get the agenda a week before meetings.",
    "Contact for the annual maintenance of the machines.",
    "Neighbour from the old flat.",
    "Godparent of Lena.",
    "Prefers e-mail over phone calls.",
};

// The generator of one contact's texts: seeded from the index alone (splitmix64), so the same
// index always gives the same contact.
class TCorpusRandom
{
public:
    explicit TCorpusRandom(quint64 Seed) : m_state(Seed) {}
    // The state moves on by a fixed step, and the shifts and multiplications then mix a copy of
    // it, so that neighbouring seeds still give unlike numbers. The arithmetic relies on unsigned
    // 64-bit values wrapping around.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to Count - 1. Count must be above 0, as it is the divisor. The remainder is taken
    // unsigned, so the result cannot be negative.
    int below(int Count) { return int(next() % quint64(Count)); }
    // The size comes from the type of the array, so a table can grow or shrink without a number to
    // adjust. The reference points into the table itself.
    template <class T, size_t N> const T &pick(const T (&Items)[N]) { return Items[below(int(N))]; }

private:
    // The whole state of a generator. As each contact gets its own, no contact depends on how many
    // numbers another one drew.
    quint64 m_state;
};

// The tables hold UTF-8, so text with accents has to come through here; read as Latin-1, "Jürgen"
// would turn into wrong letters.
QString corpusText(const char *Utf8)
{
    return QString::fromUtf8(Utf8);
}

// Lower case ASCII for addresses and domains: accents dropped, other signs left out.
QString corpusAddressPart(const QString &Text)
{
    // The decomposition splits an accented letter into its base letter and a combining mark. The
    // base letter passes the ASCII test and the mark fails it, so "Renée" becomes renee and
    // "Müller" muller. The letters handled by branches of their own do not decompose and would
    // otherwise vanish: "Søren" becomes soren, not sren.
    const QString plain = Text.normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : plain) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c.toLower();
        else if (c == u'ø' || c == u'Ø')
            out += u'o';
        else if (c == u'ß')
            out += QStringLiteral("ss");
        else if (c == u'ł' || c == u'Ł')
            out += u'l';
        else if (c == u'ı')
            out += u'i';
    }
    return out;
}

// Builds the number as text, so leading zeros stay and the length is exactly Count.
QString corpusDigits(TCorpusRandom &Random, int Count)
{
    QString digits;
    for (int i = 0; i < Count; ++i)
        digits += QChar(u'0' + Random.below(10));
    return digits;
}

QString corpusPhone(TCorpusRandom &Random, const TCorpusCity &City, bool Mobile)
{
    const QString code = corpusText(City.Dialling);
    // The American form has a three-digit area code from 200 to 999 and reads like +1 (415)
    // 555-0123. Mobile makes no difference here.
    if (City.Style == styleAmerican)
        return QStringLiteral("%1 (%2) %3-%4")
            .arg(code, QString::number(200 + Random.below(800)), corpusDigits(Random, 3),
                 corpusDigits(Random, 4));
    // Elsewhere the area tells the two kinds apart: 150 to 179 for a mobile number, 20 to 99 for a
    // fixed line. Three or four digits and then four more follow, as in +49 171 555 0123.
    const QString area =
        Mobile ? QString::number(150 + Random.below(30)) : QString::number(20 + Random.below(80));
    return QStringLiteral("%1 %2 %3 %4")
        .arg(code, area, corpusDigits(Random, 3 + Random.below(2)), corpusDigits(Random, 4));
}

QString corpusPostalCode(TCorpusRandom &Random, const TCorpusCity &City)
{
    // The shape follows the style of the city, while the digits and letters are random and not
    // tied to the place: "1234 AB" for Dutch, "K7 3QD" for British and four digits for Nordic
    // cities.
    switch (City.Style) {
    case styleDutch:
        return QStringLiteral("%1 %2%3")
            .arg(1000 + Random.below(9000))
            .arg(QChar(u'A' + Random.below(26)))
            .arg(QChar(u'A' + Random.below(26)));
    case styleBritish:
        return QStringLiteral("%1%2 %3%4%5")
            .arg(QChar(u'A' + Random.below(26)))
            .arg(1 + Random.below(20))
            .arg(Random.below(10))
            .arg(QChar(u'A' + Random.below(26)))
            .arg(QChar(u'A' + Random.below(26)));
    case styleNordic:
        return QString::number(1000 + Random.below(9000));
    // German, French, Spanish, Italian and American cities get five digits, which may begin with a
    // zero.
    default:
        return corpusDigits(Random, 5);
    }
}

// Writes month, day and year, the first two padded to two digits, as in 03/07/1984. Days stop at
// 28, so the date exists in every month. The years run from FirstYear to FirstYear + Years - 1:
// 1950 and 55 give 1950 to 2004.
QString corpusDate(TCorpusRandom &Random, int FirstYear, int Years)
{
    return QStringLiteral("%1/%2/%3")
        .arg(1 + Random.below(12), 2, 10, QLatin1Char('0'))
        .arg(1 + Random.below(28), 2, 10, QLatin1Char('0'))
        .arg(FirstYear + Random.below(Years));
}

// Draws the parts that several texts share first, then puts the list together from them. That
// keeps a contact consistent: its mail addresses carry its name, and its work address and website
// carry the company's domain. A draw added in the middle changes the texts drawn after it.
QStringList contactTexts(int Index)
{
    // The index is added to a constant, so two contacts have different seeds and contact k can be
    // made without the ones before it.
    TCorpusRandom random(0x5EEDC0DEull * 1000003ull + quint64(Index));
    const QString first = corpusText(random.pick(corpusFirstNames));
    const QString last = corpusText(random.pick(corpusLastNames));
    const TCorpusCity &home = random.pick(corpusCities);
    // About one contact in three draws a city for work, which may turn out to be the same; the
    // others work where they live. State, country, postal code and phone of the work address
    // follow this city.
    const TCorpusCity &work = random.below(3) == 0 ? random.pick(corpusCities) : home;
    const QString stem = corpusText(random.pick(corpusCompanyStems));
    const QString kind = corpusText(random.pick(corpusCompanyKinds));
    const QString form = corpusText(random.pick(corpusCompanyForms));
    const QString company = (stem + u' ' + kind + u' ' + form).trimmed();
    // "Kestrel" and "Software" give kestrel-software.example. The legal form is left out, so
    // companies that differ in nothing else share a domain.
    const QString domain =
        corpusAddressPart(stem) + u'-' + corpusAddressPart(kind) + QStringLiteral(".example");
    const QString mailName = corpusAddressPart(first) + u'.' + corpusAddressPart(last);
    const QString provider = corpusText(random.pick(corpusMailProviders));
    QString notes = corpusText(random.pick(corpusNotePhrases));
    // About a third of the notes get a second phrase, which can be the same as the first.
    if (random.below(3) == 0)
        notes += u' ' + corpusText(random.pick(corpusNotePhrases));

    QStringList texts;
    texts.reserve(int(std::size(corpusFields)));
    // The order is that of corpusFields, 30 texts for 30 ids. Leaving one out or swapping two
    // would put the texts into the wrong fields without an error from the compiler.
    texts << first << last << corpusPhone(random, home, true) << corpusPhone(random, home, false)
          << mailName + QString::number(random.below(100)) + u'@' + provider
          << corpusText(corpusStreets[home.Style][random.below(12)]) + u' ' +
                 QString::number(1 + random.below(180))
          << corpusText(home.City) << corpusText(home.State) << corpusPostalCode(random, home)
          << corpusText(home.Country)
          << QStringLiteral("https://www.") + corpusAddressPart(first + last) + QStringLiteral(".example/")
          << corpusDate(random, 1950, 55) << company << corpusText(random.pick(corpusJobTitles))
          << corpusPhone(random, work, false) << mailName + u'@' + domain
          << QStringLiteral("https://www.") + domain + u'/'
          << corpusText(corpusStreets[work.Style][random.below(12)]) + u' ' +
                 QString::number(1 + random.below(300))
          << corpusText(work.City) << corpusText(work.State) << corpusPostalCode(random, work)
          << corpusText(work.Country) << corpusPhone(random, work, true)
          << QStringLiteral("live:") + mailName + u'_' + QString::number(random.below(1000))
          << corpusText(random.pick(corpusDepartments))
          << QStringLiteral("Building %1, room %2.%3")
                 .arg(QChar(u'A' + random.below(6)))
                 .arg(random.below(6))
                 .arg(1 + random.below(40), 2, 10, QLatin1Char('0'))
          << corpusDate(random, 1975, 48)
          << corpusAddressPart(first).left(1) + corpusAddressPart(last) + u'@' +
                 corpusText(random.pick(corpusMailProviders))
          << corpusAddressPart(first) + u'@' + domain << notes;
    return texts;
}

// A portrait-like picture that compresses as photos do: soft gradients with a few shapes and a
// fine noise, so that the JPEG is of a photo's size and not a flat colour's few kilobytes.
QByteArray encodePicture()
{
    // This format keeps a pixel in 32 bits, which is what lets the noise loop below treat a line
    // as an array of QRgb.
    QImage image(PictureSide, PictureSide, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, PictureSide, PictureSide);
    background.setColorAt(0, QColor(70, 110, 160));
    background.setColorAt(1, QColor(210, 180, 140));
    painter.fillRect(image.rect(), background);
    QRadialGradient head(PictureSide / 2.0, PictureSide * 0.4, PictureSide * 0.22);
    head.setColorAt(0, QColor(240, 205, 180));
    head.setColorAt(1, QColor(170, 120, 95));
    painter.setPen(Qt::NoPen);
    painter.setBrush(head);
    painter.drawEllipse(QPointF(PictureSide / 2.0, PictureSide * 0.4), PictureSide * 0.2, PictureSide * 0.25);
    painter.setBrush(QColor(40, 50, 70));
    // The centre lies below the lower edge of the picture, at 1.05 of its height, so just the
    // upper part shows, from 0.65 downwards, like shoulders under the head.
    painter.drawEllipse(QPointF(PictureSide / 2.0, PictureSide * 1.05), PictureSide * 0.42,
                        PictureSide * 0.4);
    // Drawing has to be finished before the pixels are changed directly.
    painter.end();
    // A fixed seed, so the picture gets the same noise in each run.
    TCorpusRandom random(42);
    for (int y = 0; y < PictureSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < PictureSide; ++x) {
            // From -8 to 8, and the same for red, green and blue, so that a pixel gets lighter or
            // darker without a tint. The bounds matter at the ends: 250 + 8 would be 258, of which
            // qRgb keeps the low eight bits, a 2, and a bright pixel would turn dark.
            const int noise = random.below(17) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + noise, 255), qBound(0, qGreen(p) + noise, 255),
                           qBound(0, qBlue(p) + noise, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    // A failure here, such as a missing JPEG plugin, ends the process, as the corpus makes no
    // sense without its photos.
    if (!writer.write(image))
        qFatal("cannot encode the corpus photo as JPEG: %s", qPrintable(writer.errorString()));
    return bytes;
}

// Contact k's groups: group k % GroupCount, and for every third contact another one as well.
std::vector<int> groupsOf(int Index)
{
    std::vector<int> groups{Index % GroupCount};
    if (Index % 3 == 0)
        groups.push_back((Index * 7 + 3) % GroupCount);
    // Both formulas give the same group when Index * 6 + 3 is a multiple of GroupCount. Without
    // this step the contact would be listed twice in that group.
    if (groups.size() == 2 && groups[1] == groups[0])
        groups.pop_back();
    return groups;
}

const char *const corpusGroupThemes[] = {"Clients",          "Suppliers",  "Family",      "Friends",
                                         "Colleagues",       "Neighbours", "Sports club", "Book club",
                                         "Parents' council", "Conference"};

QString groupName(int Group)
{
    // The top groups: a theme and a city; the four below each: a year or a team of it.
    const int top = Group < TopGroupCount ? Group : (Group - TopGroupCount) / 4;
    // Theme and city advance together: group 0 is "Clients Berlin", group 1 "Suppliers Hamburg",
    // and group 10, if it is a top group, "Clients Amsterdam". With 10 themes and 40 cities the
    // names repeat after 40 top groups.
    const QString topName = corpusText(corpusGroupThemes[top % std::size(corpusGroupThemes)]) + u' ' +
                            corpusText(corpusCities[top % std::size(corpusCities)].City);
    if (Group < TopGroupCount)
        return topName;
    static const char *const below[] = {"2023", "2024", "2025", "Archive"};
    // The group 6 places after the first lower one belongs to top group 6 / 4 = 1 and takes entry
    // 6 % 4 = 2, "2025".
    return topName + QStringLiteral(" – ") + corpusText(below[(Group - TopGroupCount) % 4]);
}

// Contacts come first and groups second, because a group is stored with the ids of its members,
// which are read once the contacts have been stored. Counts receives the size of the picture here;
// Make fills in the rest.
void storeCorpus(TDB &Db, TCounts &Counts)
{
    const QByteArray picture = PictureFile();
    Counts.PictureBytes = picture.size();
    // Covers the whole picture, so nothing of it is cropped.
    const TCropRect crop{0, 0, PictureSide, PictureSide};
    // One list of contact ids for each group, kept as text because they are joined with commas
    // later. It outlives the batches, whose contacts are released one batch at a time.
    std::vector<QStringList> members(GroupCount);
    for (int from = 0; from < ContactCount; from += corpusBatch) {
        TContactList list(&Db, false, false, false);
        const int to = std::min(ContactCount, from + corpusBatch);
        for (int k = from; k < to; ++k) {
            TContact *contact = list.AddNew();
            // Makes room for the texts and for the picture and crop rectangle that some of the
            // contacts get as well.
            contact->ReserveValues(qsizetype(std::size(corpusFields)) + 2);
            const QStringList texts = contactTexts(k);
            // Position f of the texts goes into the field with id corpusFields[f].
            for (size_t f = 0; f < std::size(corpusFields); ++f)
                contact->SetFieldByID(corpusFields[f], texts[int(f)]);
            if (HasPicture(k)) {
                contact->SetPicture(picture);
                contact->SetImageCropRect(crop);
            }
        }
        list.Store(false);
        // The ids are collected after the batch has been stored. The list counts from 0 in each
        // batch, hence k - from: contact 2503 is entry 3 of the second one.
        for (int k = from; k < to; ++k)
            for (int group : groupsOf(k))
                members[size_t(group)] << QString::number(list.Get(k - from)->idItem());
    }
    TContactList groups(&Db, true, false, false);
    Db.StartTransaction(1);
    // The order matters: top groups have the lowest numbers, so a parent is already stored, and
    // its id known, when a group below it asks for it. The parent is found with the same division
    // by four as in groupName, so that tree and names agree.
    for (int g = 0; g < GroupCount; ++g) {
        // The cast is not checked at run time; it relies on this list being the one made for
        // groups, unlike the list of contacts above.
        auto *group = static_cast<TContactGroup *>(groups.AddNew());
        group->SetFieldByID(ContactField::GroupName, groupName(g));
        if (g >= TopGroupCount)
            group->SetidParent(groups.Get((g - TopGroupCount) / 4)->idItem());
        group->AddContacts(members[size_t(g)].join(u','));
        group->Store(true);
    }
    Db.CommitTransaction(1);
}

} // namespace

QList<qint32> FilledFields()
{
    // Same ids in the same order as the texts of ContactTexts, so a caller can pair the two by
    // position.
    return QList<qint32>(std::begin(corpusFields), std::end(corpusFields));
}

QStringList ContactTexts(int Index)
{
    return contactTexts(Index);
}

bool HasPicture(int Index)
{
    // Contact 0 has a picture, and then every contact whose index is a multiple of PictureEvery.
    // storeCorpus asks the same function, so callers and database agree.
    return Index % PictureEvery == 0;
}

QByteArray PictureFile()
{
    // Encoded at the first call and kept until the process ends; later calls return the same
    // bytes, which QByteArray shares until a copy is changed.
    static const QByteArray picture = encodePicture();
    return picture;
}

TCounts Make(TDB &Db)
{
    TCounts counts;
    // The time covers the storing and, when nobody has asked for the picture before, its encoding.
    // The queries below are outside it.
    counts.MadeSeconds = SecondsOf([&] { storeCorpus(Db, counts); });
    const auto count = [&Db](const char *Select) { return Db.ReadFieldAsInteger(QLatin1String(Select)); };
    // The counts come from the database and not from the loops that filled it, so contacts that
    // were not stored show up as a smaller number.
    counts.Contacts = count("select count(*) from ContactEditView where Status=0");
    counts.Pictures = count("select count(*) from ContactEditView where Status=0 and Picture is not null");
    counts.Groups = count("select count(*) from GroupEditView where Status=0");
    // The join keeps the rows of Assignees whose idTask is a group, so rows that belong to
    // anything else are left out.
    counts.Memberships =
        count("select count(*) from Assignees A join GroupEditView G on G.idContact=A.idTask");
    return counts;
}

} // namespace ContactsCorpus

namespace ContactsCorpus {

TCounts MakeReported(TDB &Db, const char *Bench)
{
    const TCounts corpus = Make(Db);
    std::printf(
        "database: %d contacts, %d with a %d×%d JPEG photo of %lld bytes, %d groups, %d memberships, "
        "made in %.1f s; page size %d, forced writes %s\n",
        corpus.Contacts, corpus.Pictures, PictureSide, PictureSide,
        static_cast<long long>(corpus.PictureBytes), corpus.Groups, corpus.Memberships, corpus.MadeSeconds,
        Db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        Db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on" : "off");
    // Figures measured on an incomplete database could not be compared, so the process ends here.
    // Bench puts the name of the benchmark in front of the message.
    if (corpus.Contacts != ContactCount) {
        std::fprintf(stderr, "%s: the database holds %d contacts\n", Bench, corpus.Contacts);
        std::exit(1);
    }
    return corpus;
}

void PrepareContactsWindow(TDB &Db, int SplitMode)
{
    // Comes first, as it would otherwise undo the two settings made after it.
    ResetSettings();
    Settings::Contacts.VerticalSplit2 = SplitMode;
    Settings::Contacts.FindField = 0;
    // The view is loaded before its sort field is changed and is stored at once, so that the new
    // order is in the database when a window reads it.
    TContactView view(&Db, false, false);
    view.Load(0);
    view.SetSortField(ContactField::LastName);
    view.Store();
}

} // namespace ContactsCorpus
