/*
 * Supplies the link and check-box handlers that the RTF reader and writer call through their
 * options. On reading, a link's target becomes the tag as it stands; on writing, the tag becomes
 * the target again.
 */
#include "ui/richtext/document/hyperlink_converter.h"

#include "items/core/item_url.h"
#include "ui/richtext/document/rv_document.h"

void THyperlinkConverter::ReadHyperlink(const QString &Target, int &StyleNo, QString &Tag)
{
    Q_UNUSED(StyleNo);
    Tag = Target;
}

void THyperlinkConverter::WriteHyperlink(int LinkID, const TRVItem &Item, QString &Target, QString &Extras)
{
    Q_UNUSED(LinkID);
    Q_UNUSED(Extras);
    Target = Item.Tag;
    // Only the program's own links: a web address keeps its escapes.
    if (IsItemURL(Target))
        Target.replace(QStringLiteral("%20"), QStringLiteral(" "));
}

bool THyperlinkConverter::SaveItemToFile(const TRVDocument &Doc, const TRVItem &Item, QByteArray &Out)
{
    Q_UNUSED(Doc);
    // Other kinds return false with Out untouched.
    if (Item.Kind != rvikCheckBox)
        return false;
    // The tag holds the state: a tag other than CheckBoxChecked gives the unchecked picture.
    Out = CheckBoxPictureRTF(Item.Tag == QLatin1String(CheckBoxChecked));
    return true;
}

TRVRTFReadOptions THyperlinkConverter::ReadOptions()
{
    // Options not set here keep their defaults.
    TRVRTFReadOptions options;
    options.ReadHyperlink = &THyperlinkConverter::ReadHyperlink;
    return options;
}

TRVRTFWriteOptions THyperlinkConverter::WriteOptions()
{
    TRVRTFWriteOptions options;
    options.WriteHyperlink = &THyperlinkConverter::WriteHyperlink;
    options.SaveItem = &THyperlinkConverter::SaveItemToFile;
    return options;
}
