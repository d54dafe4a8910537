#include "exchange/importexport/contacts/rich_text_pages.h"

#include "items/modules/note_pages.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <QTextCursor>

#include <memory>

int LinkTextStyle(TRVStyle &Style, int StyleNo, bool Link)
{
    if (StyleNo < 0 || StyleNo >= Style.TextStyles.size())
        StyleNo = 0;
    if (Style.TextStyles.isEmpty())
        Style.TextStyles.append(TFontInfo());
    TFontInfo twin = Style.TextStyles.at(StyleNo);
    if (twin.Jump == Link)
        return StyleNo;
    twin.Jump = Link;
    return Style.TextStyles.FindOrAdd(twin, StyleNo);
}

void StoreEditorAsPage(TRVDocument &Editor, TNoteTab &Page, const QTextCursor *Selection)
{
    TRVDocument *source = &Editor;
    std::unique_ptr<TRVDocument> part;
    if (Selection) {
        part = std::make_unique<TRVDocument>(Editor.Style());
        LoadRVFFromStream(*part, SaveRVFToStream(Editor, true, Selection));
        source = part.get();
    }
    source->DeleteUnusedStyles();
    Page.SetText(QString());
    Page.SetText(source->SaveText());
    Page.SetFormatedText(SaveRTFToStream(*source));
    Page.Store(true);
}

void THyperlinkConverter::ReadHyperlink(const QString &Target, int &StyleNo, QString &Tag) const
{
    if (m_editor)
        StyleNo = LinkTextStyle(m_editor->Style(), StyleNo, true);
    Tag = Target;
}

void THyperlinkConverter::WriteHyperlink(int LinkID, const QString &ItemTag, THyperlinkFormat Format,
                                         QString &Target, QString &Extras) const
{
    Target = ItemTag;
    Extras.clear();
    if (!Target.isEmpty())
        return;
    switch (Format) {
    case THyperlinkFormat::HTML:
        Target = QStringLiteral("#Note%1").arg(LinkID);
        break;
    case THyperlinkFormat::RTF:
        Target = QStringLiteral(" ");
        Extras = QStringLiteral("\\l \"Note%1\"").arg(LinkID);
        break;
    case THyperlinkFormat::Other:
        break;
    }
}

TRVRTFReadOptions THyperlinkConverter::ReadOptions() const
{
    TRVRTFReadOptions options;
    options.ReadHyperlink = [this](const QString &Target, int &StyleNo, QString &Tag) {
        ReadHyperlink(Target, StyleNo, Tag);
    };
    return options;
}

TRVRTFWriteOptions THyperlinkConverter::WriteOptions() const
{
    TRVRTFWriteOptions options;
    options.WriteHyperlink = [this](int LinkID, const TRVItem &Item, QString &Target, QString &Extras) {
        WriteHyperlink(LinkID, Item.Tag, THyperlinkFormat::RTF, Target, Extras);
    };
    return options;
}
