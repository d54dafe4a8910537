// The contact reports: contacts and groups as tables or as cards in two columns, the Contacts,
// Groups and ContFields data sets they read, and the callbacks of the cards.

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/date_parsing.h"
#include "app/utils/text_utils.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "reports/engine/prepared_pages.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_pictures.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/richtext/document/html_import.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace {

// The card frames' colours: the frame, and the title's fill.
const QColor kContFrameColor(172, 168, 153);
const QColor kContTitleColor(236, 233, 216);

// The contact's picture, or a silver square with the initials of its first and last name (else
// the first letter of its company), saved where the picture cell reads it.
QString contPictureFile(TContact &contact)
{
    QImage image;
    if (contact.HasPicture())
        image = QImage::fromData(contact.Picture());
    // Also true for picture data that Qt cannot decode, so such a contact gets the initials too.
    if (image.isNull()) {
        image = QImage(80, 80, QImage::Format_RGB32);
        image.fill(QColor(0xC0, 0xC0, 0xC0));
        QString initials = (contact.GetFieldByID(ContactField::FirstName).trimmed().left(1) +
                            contact.GetFieldByID(ContactField::LastName).trimmed().left(1))
                               .trimmed();
        // The company stands in only when both names are blank; a first name alone gives a single
        // letter.
        if (initials.isEmpty())
            initials = contact.GetFieldByID(ContactField::Company).trimmed().left(1);
        if (!initials.isEmpty()) {
            QPainter painter(&image);
            QFont font;
            font.setBold(true);
            font.setPointSize(32);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextSingleLine, initials.toUpper());
        }
    } else {
        // RGB32 has no transparency, so the picture is painted on white to give its transparent
        // parts a defined colour.
        QImage drawn(image.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        // The temporary painter ends with this statement, which releases the image before it is
        // assigned.
        QPainter(&drawn).drawImage(0, 0, image);
        image = drawn;
    }
    const QString name = ReportPictureFile(QStringLiteral("img0000.bmp"));
    image.save(name, "BMP");
    return name;
}

QByteArray contRtf(const QString &html)
{
    QByteArray rtf;
    // ReportFontName is taken from a caption or card title while the report is built, so the notes
    // match the text around them. Size 9 is that of the cards' other fields.
    ConvertHtmlFragmentToRtf(html, rtf, ReportFontName, 9);
    return rtf;
}

bool contIs(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

std::vector<int> contPrintable(TView &view, std::initializer_list<int> leftOut)
{
    std::vector<int> ids;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const TField *field = view.Fields().Get(i);
        // The view's own field order is kept, and it becomes the order of the columns or card
        // lines.
        if (field->Visible() && std::find(leftOut.begin(), leftOut.end(), field->idField()) == leftOut.end())
            ids.push_back(field->idField());
    }
    return ids;
}

// A date field's value as the user writes dates: the data set gives a birthday as a day number and
// the other date fields as the text they were stored with, in whatever form that was.
QString contDateText(const QVariant &value)
{
    // ContactsGetValue returns a contact's birthday as a number, but a group's as text, which
    // takes the path below.
    if (value.typeId() == QMetaType::Double)
        return ContactDateToText(value.toDouble());
    const QString text = value.toString();
    const TDateTime date = TextToContactDate(text);
    // 0 means the text could not be read as a date; it is then printed as it was stored.
    return date == 0 ? text : ContactDateToText(date);
}

void contPrintDates(TMemoView &memo, const TContactFieldList &fields, int id)
{
    // An id missing from the list, or one of another type, keeps the memo's normal output.
    if (const TContactField *field = fields.FindField(id); field && field->FieldType() == ftDate)
        memo.ValueText = contDateText;
}

bool contShowsPicture(TView &view)
{
    const TField *field = view.Fields().FindField(ContactField::Photo);
    // A view without a photo field counts as one that hides it.
    return field && field->Visible();
}

// The card width of the page: half the printable width less half the gap between the columns.
double contCardWidth(const TReportPage &page)
{
    // Two cards and the 10 units between them fill the printable width exactly: 2 * (half - 5) +
    // 10.
    return (page.PaperMm().width() - page.LeftMargin - page.RightMargin) / 2 * ReportUnitsPerMm - 5;
}

// The height the memo's text takes at its width, with its gaps.
double contMemoHeight(const TMemoView &memo)
{
    const QFontMetricsF metrics(memo.Font, ReportMeasureDevice());
    // The box is practically endless in height, so the width alone decides the wrapping. The lower
    // bound of 1 covers a memo narrower than its two gaps.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, std::max(1.0, memo.Width - 2 * memo.GapX), 1e6),
                                            Qt::TextWordWrap, memo.PrintText);
    // Rounded up so that the last line is not cut by a fraction of a unit.
    return std::ceil(box.height() + 2 * memo.GapY);
}

// The running layout of the card being printed. The fields' callbacks move it on and the band's
// height callback resets it for the next card, so a single state serves groups and contacts alike.
struct ContScriptState
{
    // The fields begin at 28, just below the title, which ends at 6 + 20 = 26. CaptionTop is the
    // top of the last field placed, and PicBottom is 0 on a card without a picture.
    double FieldTop = 28, CaptionTop = 28, PicBottom = 0;
    bool FieldVisible = false;
};

// Places the fields across the card only. Their tops depend on which fields are filled in each
// record, so the callbacks set them during printing.
void AddCardFields(TReportsDM &dm, TView &view, const TContactFieldList &fields, TReportBand &band,
                   const QString &setName, bool fieldNames, double cardWidth)
{
    TUserDataSet *set = setName == QLatin1String("Groups") ? &dm.Groups : &dm.Contacts;
    double x0 = 0;
    if (contShowsPicture(view)) {
        auto *picture = band.Add<TPictureView>();
        picture->Name = band.Page->Report->UniqueName(QStringLiteral("Picture"));
        picture->Left = 10;
        picture->Top = 32;
        picture->Width = picture->Height = 80;
        picture->Stretched = true;
        picture->FileLink = QStringLiteral("[%1.\"Picture.Img\"]").arg(setName);
        picture->Events.OnAfterData = QStringLiteral("PictureOnAfterData");
        // Moves the texts to the right of the picture, which ends at 10 + 80.
        x0 = 90;
    }
    // The names are in the card's title and the photo has its own object, so none of them gets a
    // line here.
    for (const int id : contPrintable(view, {ContactField::FirstName, ContactField::LastName,
                                             ContactField::GroupName, ContactField::Photo})) {
        TReportObject *value = nullptr;
        if (id == ContactNotesFieldID) {
            auto *rich = band.Add<TRichTextView>();
            rich->Name = band.Page->Report->UniqueName(QStringLiteral("Rich"));
            rich->GapX = 4;
            rich->GapY = 2;
            rich->Events.OnAfterData = QStringLiteral("RVFieldOnAfterData");
            value = rich;
        } else {
            auto *memo = band.Add<TMemoView>();
            memo->Name = band.Page->Report->UniqueName(QStringLiteral("Memo"));
            memo->GapX = 4;
            memo->GapY = 2;
            memo->Font.setPointSize(9);
            memo->Events.OnAfterData = QStringLiteral("FieldOnAfterData");
            contPrintDates(*memo, fields, id);
            value = memo;
        }
        value->DataSet = set;
        // The notes are read as RTF under their own name; other fields are asked for by their id
        // written as a number, which ContactsGetValue parses back.
        value->DataField = id == ContactNotesFieldID ? QStringLiteral("FormattedNotes") : QString::number(id);
        value->StretchToText = true;
        value->Top = 0;
        value->Height = 20;
        // With field names the captions take up 120 units from x0 + 6, and the values start where
        // they end. On a card 350 wide with a picture the value runs from 216 to 344.
        if (fieldNames) {
            value->Left = x0 + 126;
            value->Width = cardWidth - x0 - 132;
            // Added after its value because the caption's callback reuses what the value's
            // callback has just stored: whether the field is shown, and its top.
            auto *caption = band.Add<TMemoView>();
            caption->Name = band.Page->Report->UniqueName(QStringLiteral("Memo"));
            caption->Text = QStringLiteral("[ContFields.\"%1\"]:").arg(id);
            caption->GapX = 4;
            caption->GapY = 2;
            caption->Font.setPointSize(9);
            caption->FontColor = QColor(0x60, 0x60, 0x60);
            caption->Left = x0 + 6;
            caption->Width = 120;
            caption->Height = 20;
            caption->Events.OnAfterData = QStringLiteral("FieldCaptionOnAfterData");
        } else {
            value->Left = x0 + 6;
            value->Width = cardWidth - x0 - 6;
        }
    }
}

void contCardBand(TReportsDM &dm, TReportPage &page, TUserDataSet &set, TView &view,
                  const TContactFieldList &fields, bool group, bool fieldNames)
{
    const double cw = contCardWidth(page);
    TReportBand *band = page.AddBand(TBandKind::MasterData);
    band->DataSet = &set;
    band->Stretched = true;
    band->Height = 50;
    band->Events.OnAfterCalcHeight = QStringLiteral("MasterDataOnAfterCalcHeight");
    // Two cards to a line, 10 apart.
    band->Columns = 2;
    band->ColumnWidth = cw + 10;
    auto *frame = band->Add<TMemoView>();
    // The frame and the title are found again by these names in MasterDataOnAfterCalcHeight.
    // Renaming them here alone would leave the frame at its starting height.
    frame->Name = group ? QStringLiteral("GrMemo") : QStringLiteral("ContMemo");
    frame->Width = cw;
    frame->Height = 50;
    frame->Frame.Sides = fsAll;
    frame->Frame.Color = kContFrameColor;
    auto *title = band->Add<TMemoView>();
    title->Name = group ? QStringLiteral("GrSubMemo") : QStringLiteral("ContSubMemo");
    title->Left = title->Top = 6;
    title->Width = cw - 12;
    title->Height = 20;
    title->Color = kContTitleColor;
    title->GapX = 4;
    title->GapY = 2;
    title->Font.setBold(true);
    title->WordWrap = false;
    title->Text = group ? QStringLiteral("[Groups.\"%1\"]").arg(ContactField::GroupName)
                        : QStringLiteral("[Contacts.\"%1\"]  [Contacts.\"%2\"]")
                              .arg(ContactField::FirstName)
                              .arg(ContactField::LastName);
    if (!group)
        ReportFontName = title->Font.family();
    AddCardFields(dm, view, fields, *band, group ? QStringLiteral("Groups") : QStringLiteral("Contacts"),
                  fieldNames, cw);
}

// The cards' layout runs in steps: value callbacks stack the filled fields, caption callbacks
// follow them, the picture reports its lower edge, and the height callback closes the card and
// resets the state.
void registerContScript(TReport &report, TReportsDM &dm)
{
    auto state = std::make_shared<ContScriptState>();
    RegisterLayoutCallbacks(report);
    // Puts a filled field at the running top and moves that top down by its height. With heights
    // of 20, the first lands at 28 and the next at 48; a blank field between them changes nothing
    // but FieldVisible.
    const auto place = [state](TReportObject &object, const QString &text, double height) {
        state->FieldVisible = !text.trimmed().isEmpty();
        if (!state->FieldVisible)
            return;
        object.Top = state->FieldTop;
        state->CaptionTop = state->FieldTop;
        state->FieldTop += height;
    };
    report.SetCallback(QStringLiteral("FieldOnAfterData"), [place](TReportCallbackArgs &args) {
        if (auto *memo = dynamic_cast<TMemoView *>(args.Object)) {
            const bool shown = !memo->PrintText.trimmed().isEmpty();
            // An empty field takes no room: it stays at the card's top, with nothing to print.
            place(*memo, memo->PrintText, shown ? std::max(memo->Height, contMemoHeight(*memo)) : 0);
        }
    });
    report.SetCallback(QStringLiteral("RVFieldOnAfterData"), [place, state, &dm](TReportCallbackArgs &args) {
        auto *rich = dynamic_cast<TRichTextView *>(args.Object);
        if (!rich)
            return;
        const QVariant pointer = QVariant::fromValue(static_cast<void *>(rich));
        // The text is fetched to tell blank notes from filled ones, since the RTF itself holds
        // markup even when there is nothing to read.
        const QString text = dm.ReportUserFunction(QStringLiteral("GetRVText"), {pointer}).toString();
        const double height = dm.ReportUserFunction(QStringLiteral("CalcRVHeight"), {pointer}).toDouble();
        place(*rich, text, std::max(rich->Height, height));
    });
    report.SetCallback(QStringLiteral("FieldCaptionOnAfterData"), [state](TReportCallbackArgs &args) {
        auto *memo = dynamic_cast<TMemoView *>(args.Object);
        if (!memo)
            return;
        // Refers to the value handled just before. The caption of a blank field is emptied, so no
        // lone label is left on the card.
        if (state->FieldVisible)
            memo->Top = state->CaptionTop;
        else
            memo->PrintText.clear();
    });
    report.SetCallback(QStringLiteral("PictureOnAfterData"), [state](TReportCallbackArgs &args) {
        // Three units are kept below the picture: a top of 32 and a height of 80 give 115.
        state->PicBottom = args.Object->Top + args.Object->Height + 3;
    });
    report.SetCallback(QStringLiteral("MasterDataOnAfterCalcHeight"), [state](TReportCallbackArgs &args) {
        TReportBand *band = args.Band;
        if (!band || !band->Page)
            return;
        // Reckoned again from the page as it stands at printing, so a change of paper or margins
        // after building still reaches the cards.
        const double cw = contCardWidth(*band->Page);
        for (const auto &object : band->Objects()) {
            if (object->Name == QLatin1String("GrSubMemo") || object->Name == QLatin1String("ContSubMemo"))
                object->Width = cw - 12;
            else if (object->Events.OnAfterData == QLatin1String("FieldOnAfterData"))
                object->Width = cw - object->Left - 18;
        }
        // The taller of the text and the picture decides. Three lines of 20 end at 88, the picture
        // at 115, so the frame becomes 119 high and the band 135.
        state->FieldTop = std::max(state->FieldTop, state->PicBottom);
        for (const auto &object : band->Objects())
            if (object->Name == QLatin1String("GrMemo") || object->Name == QLatin1String("ContMemo")) {
                object->Width = cw;
                object->Height = state->FieldTop + 4;
            }
        // The band is 16 higher than the frame, which leaves the space between one line of cards
        // and the next.
        band->Height = state->FieldTop + 20;
        // The next card uses the same state; without the reset it would start where this one
        // ended.
        state->FieldTop = 28;
        state->PicBottom = 0;
    });
}

} // namespace

void TReportsDM::InitContactDataSets()
{
    Contacts.OnGetValue = [this](const QString &name) -> QVariant {
        // The view is looked up at each call, so the data sets can be set up before a report has
        // chosen one. No view, or a record past its end, gives an empty value.
        if (!FContactView || Contacts.RecNo() >= FContactView->Contacts().Count())
            return {};
        return ContactsGetValue(FContactView->Contacts().Get(Contacts.RecNo()), false, name);
    };
    Groups.OnGetValue = [this](const QString &name) -> QVariant {
        if (!FGroupView || Groups.RecNo() >= FGroupView->Groups().Count())
            return {};
        return ContactsGetValue(FGroupView->Groups().Get(Groups.RecNo()), true, name);
    };
    // One record is enough: the captions differ by field id, not by row.
    ContFields.RangeEndCount = 1;
    ContFields.OnGetValue = [this](const QString &name) -> QVariant {
        bool number = false;
        const int id = name.toInt(&number);
        if (!number)
            return {};
        // The contact view is asked first, so its name wins for a field that both views have. A
        // missing view is passed over.
        for (TView *view : {static_cast<TView *>(FContactView), static_cast<TView *>(FGroupView)})
            if (const TField *field = view ? view->Fields().FindField(id) : nullptr)
                return field->Name();
        return {};
    };
}

// Serves both data sets. VarName is either one of two special names or a field id in digits;
// anything else gives an empty value.
QVariant TReportsDM::ContactsGetValue(TContact *Contact, bool Group, const QString &VarName)
{
    if (!Contact)
        return {};
    if (contIs(VarName, "Picture.Img")) {
        // A contact without a picture gets the square with initials, while a group without one
        // gets no file.
        if (!Group)
            return contPictureFile(*Contact);
        if (!Contact->HasPicture() || Contact->Picture().isEmpty())
            return {};
        QFile file(ReportPictureFile(QStringLiteral("img0000.jpg")));
        // The bytes are written as they are, without decoding. If the file cannot be opened or is
        // not written in full, the cell gets no name.
        if (!file.open(QIODevice::WriteOnly) || file.write(Contact->Picture()) != Contact->Picture().size())
            return {};
        // The file is closed when it goes out of scope, so its content is flushed before the
        // caller uses the name.
        return file.fileName();
    }
    if (contIs(VarName, "FormattedNotes"))
        return contRtf(Group ? Contact->NotesHTML() : StripTagTextLinks(Contact->NotesHTML()));
    bool number = false;
    const int id = VarName.toInt(&number);
    if (!number)
        return {};
    if (Group)
        return Contact->GetFieldByID(id);
    if (id == ContactField::Birthday) {
        // An empty birthday stays an empty value rather than day 0, which could be taken for a
        // date. Text that cannot be read does become 0.
        const QString text = Contact->GetFieldByID(ContactField::Birthday);
        return text.isEmpty() ? QVariant() : QVariant(qrvl::TextToDateDef(text, 0));
    }
    if (id == ContactNotesFieldID)
        return StripTagTextLinks(Contact->NotesHTML());
    // Limits a contact's field to 1000 characters; a group's fields are returned in full above.
    return EllipsizeText(Contact->GetFieldByID(id), 1000);
}

namespace {

void AddContactTable(TReportsDM &dm, TReportPage &page, TUserDataSet &set, TView &view,
                     const TContactFieldList &fields)
{
    TReportBand *header = page.AddBand(TBandKind::Header);
    header->Height = 20;
    header->Stretched = true;
    header->ReprintOnNewPage = true;
    TReportBand *data = page.AddBand(TBandKind::MasterData);
    data->DataSet = &set;
    data->HeaderBand = header;
    data->Height = 18;
    data->Stretched = true;
    // The photo stays in the list here, unlike on the cards, because it takes a column of its own.
    const std::vector<int> ids = contPrintable(view, {ContactField::Access, ContactField::Attachments});
    const int n = int(ids.size());
    // Kept outside the loop so that the tags continue from one column to the next.
    int position = 0, percent = 0;
    bool first = true;
    for (const int id : ids) {
        QString tag;
        MakeLayoutTag(tag, position, percent, 0, 0, n);
        // Caption and cell get the same tag, which keeps each heading over its column. The text is
        // the field id, which ContFields turns into the field's name.
        TMemoView *caption = AddCaptionMemo(*header, 0, tag, QString::number(id));
        caption->DataSet = &dm.ContFields;
        caption->Font.setBold(true);
        caption->StretchToText = true;
        // Set from the first caption, before any notes are converted with it.
        if (first)
            ReportFontName = caption->Font.family();
        first = false;
        if (id == ContactNotesFieldID) {
            AddCellRichText(*data, 0, tag, QStringLiteral("FormattedNotes"), QString(), 2)->StretchToText =
                true;
        } else if (id == ContactField::Photo) {
            // The picture stands in its own column, placed by the same tag as the cell behind it.
            TPictureView *picture = AddCellPicture(
                *data, 0, tag, QStringLiteral("[%1.\"Picture.Img\"]").arg(set.UserName), QString());
            picture->Events.OnAfterData = QStringLiteral("OnAfterData");
            picture->Top = 1;
            picture->Height = 80;
            picture->Center = false;
        } else {
            TMemoView *cell = AddCellMemo(*data, 0, tag, QString::number(id));
            cell->StretchToText = true;
            // The caption needs no such treatment, as it shows a name and not a value.
            contPrintDates(*cell, fields, id);
        }
    }
    // The empty footer keeps 40 units free below the table, which separates the groups from the
    // contacts that follow.
    TReportBand *footer = page.AddBand(TBandKind::Footer);
    footer->Height = 40;
    data->FooterBand = footer;
}

} // namespace

void TReportsDM::BuildContactsReport(TReport &Report, TContactView *ContactView, TGroupView *GroupView,
                                     int Layout)
{
    // The contact view is required here, but the group view may be null, and the groups' table is
    // then left out.
    if (!ContactView)
        return;
    // Has to come before the tables are built, since the columns are picked by the fields'
    // visibility. It changes the views passed in, not copies of them.
    if (!Settings::Contacts.PrintEmptyFields) {
        ContactView->HideEmptyFields();
        if (GroupView)
            GroupView->HideEmptyFields();
    }
    // The data sets read through these pointers, so both views must stay alive as long as records
    // are being fetched.
    FContactView = ContactView;
    FGroupView = GroupView;
    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    RegisterLayoutCallbacks(Report);
    Contacts.RangeEndCount = ContactView->Contacts().Count();
    Groups.RangeEndCount = GroupView ? GroupView->Groups().Count() : 0;
    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, Layout);
    const bool organiser = Layout == 1 || Layout == 2;
    if (organiser)
        AddOrganiserPageHeader(*page);
    // Tested so that an empty group list does not print a row of headings with nothing below it.
    if (GroupView && GroupView->Groups().Count() > 0)
        AddContactTable(*this, *page, Groups, *GroupView, GroupView->Groups().Fields());
    AddContactTable(*this, *page, Contacts, *ContactView, ContactView->Contacts().Fields());
    if (organiser)
        AddOrganiserPageFooter(*page);
    AddPageNumberAndDate(Report, organiser, Settings::Contacts.PrintDate, Settings::Contacts.PrintPageNum);
}

void TReportsDM::BuildContactCardsReport(TReport &Report, TContactView *ContactView, TGroupView *GroupView,
                                         bool FieldNames, int Layout)
{
    // Both views are needed, because the two card bands are built from them without further
    // checks.
    if (!ContactView || !GroupView)
        return;
    FContactView = ContactView;
    FGroupView = GroupView;
    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    // Registers the layout callbacks as well. Empty fields need no hiding in the view here, as the
    // card callbacks skip them record by record.
    registerContScript(Report, *this);
    Contacts.RangeEndCount = ContactView->Contacts().Count();
    Groups.RangeEndCount = GroupView->Groups().Count();
    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, Layout);
    const bool organiser = Layout == 1 || Layout == 2;
    if (organiser)
        AddOrganiserPageHeader(*page);
    // Added even when there are no groups: the set then has no records and the band no cards.
    contCardBand(*this, *page, Groups, *GroupView, GroupView->Groups().Fields(), true, FieldNames);
    contCardBand(*this, *page, Contacts, *ContactView, ContactView->Contacts().Fields(), false, FieldNames);
    if (organiser)
        AddOrganiserPageFooter(*page);
    AddPageNumberAndDate(Report, organiser, Settings::Contacts.PrintDate, Settings::Contacts.PrintPageNum);
}
