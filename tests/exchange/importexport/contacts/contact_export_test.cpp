// CSV, text and HTML exports of a contact view, read back by Python's csv module, our RTF reader
// and by checking the page's markup.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "exchange/importexport/contacts/contact_export.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <iterator>

namespace {

// Stores contacts, groups or to-dos in a real database, loads them into a view, exports that view
// into the temporary folder and reads the file back. The view loads from the database and not from
// the list a test filled, so everything has to be stored before the view is loaded. The visible
// fields of the view decide which columns or lines come out, so the tests set the visibility of
// every field themselves. The number an export returns counts contacts or to-dos, never the
// caption line or the groups.
class ContactExport : public ContactsTest
{
protected:
    // A view of the stored contacts showing first name, last name, company, phone, e-mail,
    // picture and notes, in that order.
    std::unique_ptr<TContactView> view(const QList<QStringList> &rows)
    {
        auto list = contacts();
        for (const QStringList &row : rows) {
            TContact *c = list->AddNew();
            // value() gives an empty string past the end of the row, so a test may list only the
            // first cells, as in {"A"}.
            c->SetFieldByID(ContactField::FirstName, row.value(0));
            c->SetFieldByID(ContactField::LastName, row.value(1));
            c->SetFieldByID(ContactField::Company, row.value(2));
            c->SetFieldByID(ContactField::EMail, row.value(3));
            c->SetFieldByID(ContactNotesFieldID, row.value(4));
        }
        list->Store(false);
        auto v = std::make_unique<TContactView>(fresh.get(), false, false);
        v->Load(0);
        // A view that lacks the picture field gets it before the loop below, which then makes it
        // visible like the others.
        if (v->Fields().IndexOfField(ContactField::Photo) < 0)
            v->Fields().AddNew()->SetidField(98);
        // Fields outside the list are switched off explicitly, so those a view shows by default
        // add no columns.
        for (int i = 0; i < v->Fields().Count(); ++i) {
            const qint32 id = v->Fields().Get(i)->idField();
            v->Fields().Get(i)->SetVisible(id == ContactField::FirstName || id == ContactField::LastName ||
                                           id == ContactField::Company || id == ContactField::EMail ||
                                           id == ContactField::Photo || id == ContactNotesFieldID);
        }
        v->Contacts().LoadAccount(1);
        v->Sort();
        return v;
    }
};

TEST_F(ContactExport, CsvCellsAreQuotedOnlyWhenTheyMustBeAndPythonReadsThemBack)
{
    auto v = view({{"a;b", "\"word\"", "plain", "", "two\r\nlines"}, {"", "", "", "x@y.example", ""}});
    const QString file = tmp.filePath(QStringLiteral("c.csv"));
    EXPECT_EQ(ExportViewToCSV(*v, v->Contacts(), file, u';'), 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The UTF-8 byte order mark comes first. The script opens the file as utf-8-sig, which drops
    // the mark; otherwise it would end up in the first caption.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The first cell is quoted because it holds the separator, the second because it holds quotes,
    // which are doubled inside the outer pair. The word plain needs no quotes and gets none, and
    // empty cells stay empty between their separators.
    EXPECT_TRUE(bytes.contains("\"a;b\";\"\"\"word\"\"\";;plain;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\n"));

    // The empty newline argument hands line breaks to the csv module unchanged, so it can tell a
    // break inside a quoted cell from the end of a row.
    const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps([row for row in csv.reader(f, delimiter=';')]))
)");
    bool skipped = false;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Q_UNUSED(skipped);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // One caption row and two contacts: the line break in the notes must not make a fourth row.
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray head = rows.at(0).toArray();
    // The contact without a name is sorted first, so the one with "a;b" is row 2 although it was
    // added first.
    const QJsonArray first = rows.at(2).toArray();
    // As many cells as captions, and no empty one after the last caption.
    EXPECT_EQ(head.size(), first.size());
    // A separator written after the last caption would be read as one more, empty cell.
    EXPECT_FALSE(head.last().toString().isEmpty());
    QStringList cells;
    for (const QJsonValue &cell : first)
        cells << cell.toString();
    EXPECT_TRUE(cells.contains(QStringLiteral("a;b"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("\"word\"")));
}

TEST_F(ContactExport, CsvOfAViewWithoutVisibleColumnsHasEmptyLines)
{
    auto v = view({{"A"}, {"B"}});
    for (int i = 0; i < v->Fields().Count(); ++i)
        v->Fields().Get(i)->SetVisible(false);
    const QString file = tmp.filePath(QStringLiteral("e.csv"));
    EXPECT_EQ(ExportViewToCSV(*v, v->Contacts(), file, u','), 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the byte order mark come three bare line ends: one for the captions and one for each
    // of the two contacts.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF\r\n\r\n\r\n"));
}

TEST_F(ContactExport, HtmlCardsStandTwoToARowAndEscapeEverything)
{
    auto v = view({{"Ann", "Lee", "A<B", "ann@x.example", "</textarea><script>alert(1)</script>"},
                   {"Bob", "<b>Stone</b>", "", "javascript:alert(1)", ""},
                   {"Cy", "Day", "www.cy.example", "", ""}});
    const QByteArray png = samplePng(3, 2);
    // No Store follows, so the export has to take the picture from the contact that the view holds
    // in memory.
    v->Contacts().Get(0)->SetPicture(png);

    const QString file = tmp.filePath(QStringLiteral("c.html"));
    EXPECT_EQ(ExportContactsToHTML(*v, nullptr, file), 3);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html>"));
    const QString page = QString::fromUtf8(bytes.mid(3));
    // Three cards at two to a row make two rows, the second one half filled.
    EXPECT_EQ(page.count(QStringLiteral("<tr>\r\n")), 2) << "rows of two cards and one";
    // The last row has only one card, and it must be closed like a full one.
    EXPECT_TRUE(page.endsWith(QStringLiteral("</tr>\r\n</table></body></html>\r\n")))
        << page.right(80).toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    // The notes hold a closing textarea tag, which would end such an element early and let the
    // rest be read as markup.
    EXPECT_FALSE(page.contains(QStringLiteral("</textarea><script")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;/textarea&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("A&lt;B")));
    // First and last name are joined by a space, and the markup typed into the name appears as
    // text.
    EXPECT_TRUE(page.contains(QStringLiteral("Bob &lt;b&gt;Stone&lt;/b&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"mailto:ann@x.example\">ann@x.example</a>")));
    // This text was stored as an e-mail address. It may appear on the page but must not become a
    // link.
    EXPECT_FALSE(page.contains(QStringLiteral("href=\"javascript")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"https://www.cy.example\">")));
    // The picture lies beside the page under the name the img tag gives.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<img src=\"(img[0-9a-f]+\\.png)\" width=3 height=2>")).match(page);
    ASSERT_TRUE(m.hasMatch()) << page.toStdString();
    QFile picture(tmp.filePath(m.captured(1)));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The file must equal the picture byte for byte, so it may not be encoded anew.
    EXPECT_EQ(picture.readAll(), png);
}

TEST_F(ContactExport, TextExportWritesRtfOnlyForALowerCaseExtension)
{
    auto v = view({{"Ann", "Lee", "Acme", "ann@x.example", "first\r\nsecond"}});
    const QString rtf = tmp.filePath(QStringLiteral("c.rtf"));
    // The null stands for no groups, so only contacts are written.
    EXPECT_EQ(ExportContactsToTextFile(*v, nullptr, rtf), 1);
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TRVDocument read;
    ASSERT_EQ(LoadRTFFromStream(read, f.readAll()), rvrtfOK);
    const QString text = read.SaveText();
    // Each value follows its caption, a colon and a space.
    EXPECT_TRUE(text.contains(v->GetFieldName(21) + QStringLiteral(": Acme"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("second")));

    // The name differs from the one above only in the case of its extension, which is enough to
    // get plain text.
    const QString upper = tmp.filePath(QStringLiteral("c.RTF"));
    EXPECT_EQ(ExportContactsToTextFile(*v, nullptr, upper), 1);
    QFile g(upper);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    // The mark of little-endian UTF-16. The conversion below skips these two bytes and halves the
    // remaining length to get the number of characters.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString plain =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_FALSE(plain.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(plain.contains(QStringLiteral(": Acme"))) << plain.toStdString();
}

TEST_F(ContactExport, CsvOfToDosTakesThePathFromAllToDos)
{
    TToDoList made(fresh.get(), false);
    TToDo *parent = made.AddNew();
    parent->SetTitle(QStringLiteral("Project"));
    // Stored before the child is made, because the child refers to the parent by its item id.
    parent->Store(false);
    TToDo *child = made.AddNew();
    child->SetTitle(QStringLiteral("Step"));
    child->SetidParent(parent->idItem());
    child->Store(false);

    TToDoView view(fresh.get(), TToDoView::ModuleView);
    view.Load(0);
    if (view.Fields().IndexOfField(398) < 0)
        view.Fields().AddNew()->SetidField(398);
    // The path is the only visible column, so a data line holds nothing else in which the parent's
    // title could turn up.
    for (int i = 0; i < view.Fields().Count(); ++i)
        view.Fields().Get(i)->SetVisible(view.Fields().Get(i)->idField() == 398);
    // Only the child is exported: its parent is not among the items.
    view.ToDos().Load(QString::number(child->idItem()));
    // Without this the test would prove little: with the parent loaded as well, its title could
    // come from the exported items.
    ASSERT_EQ(view.ToDos().Count(), 1);
    const QString file = tmp.filePath(QStringLiteral("t.csv"));
    EXPECT_EQ(ExportViewToCSV(view, view.ToDos(), file, u','), 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).contains("Project")) << lines.at(1).toStdString();
}

TEST_F(ContactExport, IconsAreWrittenBesideThePageUnderTheirListAndIndex)
{
    const QString page = tmp.filePath(QStringLiteral("p.html"));
    // No icon function is set yet, so the answer is an empty string and not a broken tag. The page
    // itself is not written in this test; its path tells where the icon file goes.
    EXPECT_EQ(IconImageHTML(1, 5, page), QString()) << "no icon lists installed";
    ExportIconImageHook() = [](int List, int Index) {
        // An empty image tells the export that there is no such icon, which the call for list 2
        // below relies on.
        if (List != 1 || Index != 5)
            return QImage();
        QImage icon(8, 8, QImage::Format_RGB32);
        icon.fill(Qt::blue);
        return icon;
    };
    // The tag gives the bare file name, so the link works while page and icon lie in the same
    // folder. The size is read from the 8 by 8 image.
    EXPECT_EQ(IconImageHTML(1, 5, page), u"<img src=\"img015.bmp\" width=8 height=8>");
    EXPECT_EQ(QImage(tmp.filePath(QStringLiteral("img015.bmp"))).size(), QSize(8, 8));
    EXPECT_EQ(IconImageHTML(2, 1, page), QString());
    // The function is shared by the whole program, so it is removed again for the tests that
    // follow.
    ExportIconImageHook() = nullptr;
}

TEST_F(ContactExport, GroupsComeBeforeTheContacts)
{
    auto v = view({{"Ann", "Lee"}});
    TGroupView groups(fresh.get());
    auto *group = static_cast<TContactGroup *>(groups.Groups().AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Friends"));
    group->SetFieldByID(ContactNotesFieldID, QStringLiteral("Group note"));
    // Stored first, since Load reads the groups from the database.
    groups.Groups().Store(false);
    groups.Load(0);
    if (groups.Fields().IndexOfField(ContactNotesFieldID) < 0)
        groups.Fields().AddNew()->SetidField(99);
    // Only the notes are visible. The name of the group must still appear on the page, as the
    // check for "Friends" says.
    for (int i = 0; i < groups.Fields().Count(); ++i)
        groups.Fields().Get(i)->SetVisible(groups.Fields().Get(i)->idField() == ContactNotesFieldID);

    const QString html = tmp.filePath(QStringLiteral("g.html"));
    EXPECT_EQ(ExportContactsToHTML(*v, &groups, html), 1) << "the result counts contacts";
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    // Needed before the comparison below: indexOf gives -1 for a missing text, which would count
    // as standing before everything else.
    ASSERT_TRUE(page.contains(u"Friends"));
    EXPECT_LT(page.indexOf(u"Friends"), page.indexOf(u"Ann Lee"));
    EXPECT_TRUE(page.contains(u"Group note"));
    // The group's row is closed before the contacts start a row of their own.
    EXPECT_EQ(page.count(QStringLiteral("<tr>\r\n")), 2);

    const QString text = tmp.filePath(QStringLiteral("g.txt"));
    EXPECT_EQ(ExportContactsToTextFile(*v, &groups, text), 1);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray bytes = t.readAll();
    const QString plain =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_LT(plain.indexOf(u"Group note"), plain.indexOf(u"Ann"));
}

// Python's csv module reads every line with as many cells as the caption line, whichever separator,
// and gets quotes (doubled, never backslash-escaped), separators, line breaks and backslashes back
// exact, in captions as in values; a last cell that is empty is still one cell.
TEST_F(ContactExport, PythonReadsEveryRowWithTheCaptionsCountAndTheQuotedTextsExact)
{
    // The caption holds quotes, a comma and a semicolon, so it has to be quoted whichever
    // separator is used.
    const QString fieldName = QStringLiteral("Size \"XL\", EU; etc.");
    auto list = contacts();
    TContactFieldList &fields = list->Fields();
    // AddField gives a position in the list, not an id, so the id is read from the field at that
    // position.
    const qint32 size = fields.Get(fields.AddField(fieldName, ftText))->idField();
    // The order matters: row r of the file is compared with entry r - 1, so the people are listed
    // in the order the sorted view gives them.
    const struct
    {
        // Cy's company ends in a backslash followed by a quoted x. In the file only the quotes are
        // doubled, and the backslashes stay single; an escape by backslash would not read back as
        // the same text.
        QString First, Company, Size, Notes;
    } people[] = {{"Ann", "Say \"hi\"", "\"quoted\" value, with comma", "two\r\nlines"},
                  {"Bob", "", "", ""},
                  {"Cy", "C:\\path\\\"x\"", "semi;colon", "tab\there"}};
    for (const auto &p : people) {
        TContact *c = list->AddNew();
        c->SetFieldByID(ContactField::FirstName, p.First);
        c->SetFieldByID(ContactField::Company, p.Company);
        c->SetFieldByID(size, p.Size);
        c->SetFieldByID(ContactNotesFieldID, p.Notes);
    }
    // Stored before the group is filled, because the group takes its member by item id.
    list->Store(false);
    TContactList groups(fresh.get(), true, false, false);
    auto *group = static_cast<TContactGroup *>(groups.AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Club \"Nine\""));
    group->AddContacts(QString::number(list->Get(0)->idItem()));
    groups.Store(false);
    // The members are stored by a call of their own, after the group itself.
    group->StoreContacts(false);

    // Created after the new field and the group are stored, so that the view finds both when it
    // loads.
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    const qint32 shown[] = {ContactField::FirstName, ContactField::Company, ContactField::GroupNames, size,
                            ContactNotesFieldID};
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const qint32 id = view.Fields().Get(i)->idField();
        view.Fields().Get(i)->SetVisible(std::find(std::begin(shown), std::end(shown), id) !=
                                         std::end(shown));
    }
    view.Contacts().LoadAccount(1);
    view.Sort();
    // Collected in the view's field order, which is the order expected of the caption line.
    QStringList captions;
    for (int i = 0; i < view.Fields().Count(); ++i)
        if (view.Fields().Get(i)->Visible())
            captions << view.Fields().Get(i)->Name();
    // All five wanted fields must exist in the view: a missing one would only shorten the list,
    // since the loop above switches existing fields and adds none.
    ASSERT_EQ(captions.size(), 5);
    ASSERT_TRUE(captions.contains(fieldName));

    // With strict set, the csv module raises an error on malformed quoting instead of guessing,
    // and the script then ends with a non-zero exit code.
    const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))
)");
    // Both separators occur inside the texts: the comma in Ann's size, the semicolon in Cy's, and
    // both in the caption. Each run thus has cells that must be quoted because of the separator.
    for (const QChar separator : {u',', u';'}) {
        const QString file = tmp.filePath(QStringLiteral("rows.csv"));
        ASSERT_EQ(ExportViewToCSV(view, view.Contacts(), file, separator), 3);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), script, file, QString(separator)});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // The captions and three people. The second run writes to the same file name, so rows left
        // from the first would show up here.
        ASSERT_EQ(rows.size(), 4) << QString(separator).toStdString();
        QStringList head;
        for (const QJsonValue &cell : rows.at(0).toArray())
            head << cell.toString();
        EXPECT_EQ(head, captions);
        // Finds the column by its caption, so the checks do not depend on the order of the fields
        // in the view.
        const auto cell = [&](int Row, qint32 Id) {
            const int column = int(captions.indexOf(view.GetFieldName(Id)));
            return rows.at(Row).toArray().at(column).toString();
        };
        for (int r = 1; r < rows.size(); ++r) {
            // Checked before the cells are read, because the lookup takes a column position from
            // the captions and needs the row to be as long.
            ASSERT_EQ(rows.at(r).toArray().size(), captions.size()) << "row " << r;
            const auto &p = people[r - 1];
            EXPECT_EQ(cell(r, ContactField::FirstName), p.First);
            EXPECT_EQ(cell(r, ContactField::Company), p.Company);
            EXPECT_EQ(cell(r, size), p.Size);
            EXPECT_EQ(cell(r, ContactNotesFieldID), p.Notes);
        }
        EXPECT_EQ(cell(1, ContactField::GroupNames), u"Club \"Nine\"");
        // Bob belongs to no group, and his cell is empty, not missing.
        EXPECT_EQ(cell(2, ContactField::GroupNames), QString());
    }

    // A view of one column: a line of one empty cell is still one cell, not a blank line.
    for (int i = 0; i < view.Fields().Count(); ++i)
        view.Fields().Get(i)->SetVisible(view.Fields().Get(i)->idField() == ContactField::Company);
    // With one column an empty value could leave a blank line, which the csv module reads as a row
    // without cells. The line therefore has to hold a quoted empty text, unlike the bare lines of
    // a view without columns.
    const QString single = tmp.filePath(QStringLiteral("single.csv"));
    ASSERT_EQ(ExportViewToCSV(view, view.Contacts(), single, u','), 3);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, single, QStringLiteral(",")});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 4);
    // Row 0 has the caption and row 1 Ann, so Bob is row 2. The row must be one empty cell, not an
    // empty array.
    EXPECT_EQ(rows.at(2).toArray(), QJsonArray({QString()})) << "Bob has no company";
}

} // namespace
