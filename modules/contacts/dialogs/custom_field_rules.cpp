#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"

namespace {

constexpr int customFieldTxtKinds = 658;
constexpr int customFieldTxtInternet = 621;

struct TFieldKindEntry
{
    TFieldKindCode Code;
    TFieldType Type;
};

// Internet fields are missing on purpose: they show as text.
constexpr TFieldKindEntry customFieldKinds[] = {
    {fkText, ftText},         {fkPhone, ftPhone}, {fkAddress, ftAddress},   {fkDate, ftDate},
    {fkComboBox, ftComboBox}, {fkYesNo, ftYesNo}, {fkCheckBox, ftCheckBox}, {fkCheckList, ftCheckList},
};

} // namespace

TFieldKindCode FieldKindCodeOf(TFieldType Type)
{
    for (const TFieldKindEntry &entry : customFieldKinds)
        if (entry.Type == Type)
            return entry.Code;
    return fkText;
}

TFieldType FieldTypeOfKindCode(TFieldKindCode Code, bool WasInternet)
{
    if (Code == fkText)
        return WasInternet ? ftInternet : ftText;
    for (const TFieldKindEntry &entry : customFieldKinds)
        if (entry.Code == Code)
            return entry.Type;
    return ftText;
}

QString FieldKindCodeName(TFieldKindCode Code)
{
    return LangTextPart(customFieldTxtKinds, int(Code));
}

QString FieldKindName(TFieldType Type)
{
    return Type == ftInternet ? LangText(customFieldTxtInternet) : FieldKindCodeName(FieldKindCodeOf(Type));
}

bool FieldKindOfferedOutsideContacts(TFieldKindCode Code)
{
    return Code != fkPhone && Code != fkAddress;
}

bool FieldKindHasValues(TFieldKindCode Code)
{
    return Code == fkComboBox || Code == fkCheckList;
}

bool CustomFieldOKEnabled(const QString &Name, int KindCode, int ValueCount)
{
    if (Name.isEmpty() || KindCode < 0 || KindCode >= FieldKindCodeCount)
        return false;
    return !FieldKindHasValues(TFieldKindCode(KindCode)) || ValueCount > 0;
}

QStringList YesNoValuesOfFormat(const QString &Format)
{
    const qsizetype slash = Format.indexOf(u'/');
    if (slash < 0)
        return {Format};
    return {Format.left(slash), Format.mid(slash + 1)};
}

QString YesNoFormatOf(const QStringList &Values)
{
    return Values.value(0) + u'/' + Values.value(1);
}

QStringList SplitStrictCommaText(const QString &Text)
{
    QStringList pieces;
    const qsizetype length = Text.size();
    qsizetype pos = 0;
    while (pos < length) {
        QString piece;
        if (Text[pos] == u'"') {
            ++pos;
            while (pos < length) {
                if (Text[pos] == u'"') {
                    if (pos + 1 < length && Text[pos + 1] == u'"') {
                        piece += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                piece += Text[pos++];
            }
        } else {
            const qsizetype comma = Text.indexOf(u',', pos);
            const qsizetype end = comma < 0 ? length : comma;
            piece = Text.mid(pos, end - pos);
            pos = end;
        }
        pieces << piece;
        // Text after a closing quote up to the next comma is a piece of its own.
        if (pos < length && Text[pos] == u',') {
            ++pos;
            if (pos == length)
                pieces << QString();
        }
    }
    return pieces;
}

QList<bool> CheckListTicks(const QStringList &Items, const QString &Value)
{
    QStringList chosen = SplitStrictCommaText(Value);
    for (QString &piece : chosen)
        if (piece.startsWith(u' '))
            piece.remove(0, 1);
    QList<bool> ticks;
    ticks.reserve(Items.size());
    for (const QString &item : Items)
        ticks << chosen.contains(item, Qt::CaseInsensitive);
    return ticks;
}

QString CheckListValue(const QStringList &Items, const QList<bool> &Ticked)
{
    QStringList chosen;
    for (qsizetype i = 0; i < Items.size() && i < Ticked.size(); ++i)
        if (Ticked[i])
            chosen << Items[i];
    return chosen.join(QStringLiteral(", "));
}
