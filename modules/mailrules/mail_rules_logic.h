#pragma once

// What the rule windows decide without a display: the order of the action kinds, the name of a
// copied rule, the rules window's sort order, the address check of a forward action and the
// empty-folder test of the folder drop-down. UI thread (the database calls use the UI connection).

#include <QString>

#include <vector>

class TDB;
class TMailRule;
class TMailRuleList;

// The action kinds in the order the kind list offers them: 0 to 10, then 12, then 11.
std::vector<int> MasterActionOrder();
// The first kind of that order for which Used is false; -1 when every kind is used.
int FirstUnusedActionKind(const std::vector<int> &UsedKinds);

// "<name> (<text 114> <n>)" with the smallest n no rule of the list is named exactly.
QString CopyRuleName(const TMailRuleList &Rules, const QString &Name);

// Compares two rules of the rules window by its sort code (0 none, +n ascending by column n - 1,
// -n descending); Ticked tells each rule's tick. Negative when A goes first.
int CompareRulesForSort(const TMailRule &A, bool TickedA, const TMailRule &B, bool TickedB, int SortCode);
// The new sort code after a left click on a column header.
int SortCodeAfterHeaderClick(int SortCode, int Column);

// True when the text is a list of addresses (";" or "," between them), each looking like one.
bool IsAddressList(const QString &Text);

// True when the database is connected and the folder holds neither messages nor subfolders.
bool FolderHasNoContent(TDB &DB, qint64 idFolder);

class TMailAccountList;
struct TMailAccountFolders;
// The accounts and their folders (in list order) for the folder combo boxes.
std::vector<TMailAccountFolders> MailFolderChoices(TMailAccountList &Accounts);
// The folder a run of the rule proposes: the Inbox (Sent folder for a rule for outgoing mail) of
// the account its Account conditions all name, else of the account that all its move and copy
// targets lie in, else of the default account. Rule may be null. 0 when there is none.
qint32 ProposedRunFolder(TMailAccountList &Accounts, const TMailRule *Rule);
