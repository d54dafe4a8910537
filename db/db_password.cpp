#include "db/db_password.h"

const std::vector<TReencryptTable> &ReencryptTables()
{
    static const std::vector<TReencryptTable> tables = {
        {"Accounts", "idAccount", "Name", ""},
        {"Anchors", "idAnchor", "Name", ""},
        {"Attachments", "idAttachment", "FileName,Data", ""},
        {"Calendars", "idCalendar", "Name", ""},
        {"Categories", "idCategory", "Name", "Name<>''"},
        {"ContactFields", "idField", "Name,FieldValues", ""},
        {"Contacts", "idContact", "Subject,FieldsData,FieldsData2,Picture,Path,Tags", ""},
        {"Groups", "idContact", "Subject,FieldsData,FieldsData2,Path,Tags", ""},
        {"HistContacts", "idHistory", "Subject,FieldsData,FieldsData2,Picture,Tags", ""},
        {"HistGroups", "idHistory", "Subject,FieldsData,FieldsData2,Tags", ""},
        {"HistNotes", "idHistory", "Title,Tags", ""},
        {"HistNoteTabs", "idHistory,idNoteHistory", "Name,Text,Text2,FormatedText", ""},
        {"HistPassEntries", "idHistory", "Subject,FieldsData,FieldsData2,Tags", ""},
        {"HistTasks", "idHistory", "Title,Text,Text2,Location,Tags", ""},
        {"HistToDos", "idHistory", "Title,Text,Text2,Location,Tags,FieldsData,FieldsData2", ""},
        {"Links", "idLink", "Link", ""},
        // Keyed by the whole primary key: a shorter key would copy one row's values over its namesakes.
        {"MailAccounts", "idAccount,idUser", "Name,InServer,InLogin", ""},
        {"MailFolders", "idFolder", "Name", "Name<>''"},
        {"MailIdentities", "idIdentity", "UserName,Organization,Email,Reply,SignatureHTML", ""},
        {"MailSMTPServers", "idServer", "Server,Login", ""},
        {"MailRules", "idRule", "Name", ""},
        {"MailRuleConditions", "idCondition", "Text", ""},
        // No key of its own: the text itself, in its stored form, tells the rows apart.
        {"MailRuleActions", "idRule,nAction,Text", "Text", ""},
        {"MailIcons", "idMailIcon", "Icon,Email,Source", ""},
        {"Messages", "idMessage", "idMessageStr,idThread,Subject,Headers,Body,BodyText,Charset,Tags,Sender,Recipients", ""},
        {"MessagesTrans", "idMessage", "Detected,CurTrans,Translations", ""},
        {"MessageEmails", "Email", "Email", ""},
        {"Notes", "idNote", "Title,Path,Tags", ""},
        {"NoteTabs", "idNoteTab", "Name,Text,Text2,FormatedText,Path,ResizedImages", ""},
        {"NoteTrees", "idNoteTree", "Name", ""},
        {"NoteIcons", "idNoteIcon", "Icon", ""},
        {"Params", "idUser", "ContPrintFields,DropboxName,DropboxRevision,DropboxToken,DropboxTokenSecret",
         ""},
        {"Params2", "idUser,idParent,Name", "Name,Text,Text2", ""},
        {"Participants", "idParticipant", "Name,Email", ""},
        {"PassEntryFields", "idField", "Name", "Name<>''"},
        {"PassEntries", "idPassEntry", "Subject,FieldsData,FieldsData2,Path,Tags", ""},
        {"PassGroups", "idPassGroup", "Subject,Path", ""},
        {"PGPKeys", "idKey", "PublicData,PrivateData,Emails", ""},
        {"ReceivedMessages", "idMessage", "idMessage", ""},
        {"Reminders", "idReminder", "SoundFile,MessageText,RunProgram", ""},
        {"SyncInfo", "idUser,SyncType,idDevice,idDatabase,idLocalRecord", "IDStr", ""},
        {"TagColors", "Tag", "Tag", ""},
        {"TaskFields", "idField", "Name,FieldValues", ""},
        {"Tasks", "idTask", "Title,Text,Text2,Location,Path,Tags,FieldsData,FieldsData2,GoogleMeeting", ""},
        {"Templates", "idTemplate", "Name,Text", ""},
        {"Threads", "idThread", "Name,URL,Login,Params", ""},
        {"ToDos", "idToDo", "Title,Text,Text2,Location,Path,Tags,FieldsData,FieldsData2", ""},
        {"ToDoLists", "idToDoList", "Name", ""},
        {"ViewParams", "idUser,idView,idParent", "SortFields", ""},
    };
    return tables;
}

const QStringList &PlainTextColumns()
{
    // Connections rows come from the connect trigger; Users.Name is compared with the engine's
    // login and the user list keeps its row beside it; DBParams.DBVersions is the version history.
    static const QStringList columns = {
        "CONNECTIONS.USERNAME", "CONNECTIONS.REMOTEADDR", "CONNECTIONS.REMOTEPROCESS", "DBPARAMS.DBVERSIONS",
        "USERS.NAME",           "USERS.FULLNAME"};
    return columns;
}

TReencryptStatements ReencryptStatements(const TReencryptTable &Table)
{
    const QString columns = QLatin1String(Table.Columns);
    const QString keys = QLatin1String(Table.KeyColumns);
    TReencryptStatements s;
    s.Select = QStringLiteral("select %1,%2 from %3").arg(columns, keys, QLatin1String(Table.Table));
    if (*Table.Condition)
        s.Select += QStringLiteral(" where ") + QLatin1String(Table.Condition);
    const bool selfKeyed = columns == keys && !columns.contains(QLatin1Char(','));
    // One update per distinct stored value of a column that is its own key.
    if (selfKeyed)
        s.Select += QStringLiteral(" group by 1");
    const QStringList columnList = columns.split(QLatin1Char(','));
    const QStringList keyList = keys.split(QLatin1Char(','));
    QStringList set, where;
    for (int i = 0; i < columnList.size(); ++i)
        set << columnList[i] + QStringLiteral("=:P") + QString::number(i);
    const int n = static_cast<int>(columnList.size());
    for (int j = 0; j < keyList.size(); ++j) {
        where << keyList[j] + QStringLiteral("=:P") + QString::number(10 + j);
        const bool idPrefixed = keyList[j].startsWith(QLatin1String("id"), Qt::CaseInsensitive);
        if (selfKeyed || !idPrefixed)
            s.NoCryptPositions |= 1u << (n + j);
    }
    s.Update =
        QStringLiteral("update %1 set %2 where %3")
            .arg(QLatin1String(Table.Table), set.join(QLatin1Char(',')), where.join(QStringLiteral(" and ")));
    return s;
}
