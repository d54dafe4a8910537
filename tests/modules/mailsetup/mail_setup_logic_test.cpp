// What the account windows decide without a display: host and port defaults, protocol choices,
// the provider table's use, login completion, the number fields, the folder modes and the expand
// guard.

#include "modules/mailsetup/mail_setup_logic.h"

#include "tests/items/english_texts.h"

#include <gtest/gtest.h>

namespace {

// Only a whole first label of pop, pop3 or imap, in any case, becomes smtp, and the rest of the
// host keeps its spelling: "POP.Example.org" gives "smtp.Example.org". "popular.example.org" and
// "imap4.example.org" come back unchanged, so a plain prefix comparison would fail here. An empty
// host stays empty.
TEST(MailSetupLogic, SmtpHostFromIncoming)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"pop.example.org", "smtp.example.org"},   {"POP.Example.org", "smtp.Example.org"},
        {"pop3.example.org", "smtp.example.org"},  {"imap.example.org", "smtp.example.org"},
        {"IMAP.mail.example", "smtp.mail.example"}, {"mail.example.org", "mail.example.org"},
        {"popular.example.org", "popular.example.org"}, {"imap4.example.org", "imap4.example.org"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SmtpHostFromIncoming(c.in), c.out) << c.in;
}

// Modes 0 and 1 share the incoming port (143 for IMAP, 110 for POP3) and differ only in the
// outgoing one, 25 against 587. Mode 2 moves all three ports. The first argument of
// DefaultIncomingPort chooses POP3 when true.
TEST(MailSetupLogic, PortsBySecurity)
{
    const struct
    {
        int security, imap, pop3, smtp;
    } cases[] = {{0, 143, 110, 25}, {1, 143, 110, 587}, {2, 993, 995, 465}};
    for (const auto &c : cases) {
        EXPECT_EQ(DefaultIncomingPort(false, c.security), c.imap) << c.security;
        EXPECT_EQ(DefaultIncomingPort(true, c.security), c.pop3) << c.security;
        EXPECT_EQ(DefaultOutgoingPort(c.security), c.smtp) << c.security;
    }
}

// The text must be a port number as a whole, though blanks around it are allowed: " 587 " gives
// 587. "12x" is not read as 12, and "99999" and "-1" lie outside the port range, so these give the
// fallback, as empty text does.
TEST(MailSetupLogic, PortTextFallsBack)
{
    const struct
    {
        const char *text;
        int fallback, port;
    } cases[] = {{"993", 143, 993}, {" 587 ", 25, 587}, {"", 143, 143}, {"abc", 110, 110},
                 {"99999", 143, 143}, {"-1", 25, 25}, {"12x", 143, 143}};
    for (const auto &c : cases)
        EXPECT_EQ(PortFromText(c.text, c.fallback), c.port) << c.text;
}

TEST(MailSetupLogic, ProtocolListsByKind)
{
    EnglishTexts english;
    // Reduces a kind's list to its codes in list order, so the comparisons below fail on a changed
    // order as well as on a missing protocol.
    const auto codes = [](int kind) {
        std::vector<int> result;
        for (const TWizardProtocol &p : WizardProtocols(kind))
            result.push_back(p.Code);
        return result;
    };
    EXPECT_EQ(codes(0), (std::vector<int>{1, 0}));
    EXPECT_EQ(codes(4), (std::vector<int>{1, 0}));
    EXPECT_EQ(codes(10), (std::vector<int>{1, 0}));
    EXPECT_EQ(codes(1), (std::vector<int>{3, 2}));
    EXPECT_EQ(codes(2), (std::vector<int>{3, 2, 5}));
    EXPECT_EQ(codes(3), (std::vector<int>{3, 2, 5}));
    EXPECT_EQ(codes(8), (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(codes(9), (std::vector<int>{3, 1, 0}));
    // The label is compared with the text looked up under the same number, so rewording that text
    // does not break the test.
    EXPECT_EQ(WizardProtocols(1)[0].Label, "IMAP4 (" + LangText(6442) + ")");
    EXPECT_EQ(WizardProtocols(2)[2].Label, "Exchange");
    EXPECT_EQ(WizardProtocols(0)[1].Label, "POP3");
    // The result is a position in the kind's list and not a protocol code: kind 2 gives 0, which
    // is no code in its list {3, 2, 5}. For kind 3, position 2 therefore means code 5, the last
    // entry.
    EXPECT_EQ(WizardPreselectedProtocol(3), 2);
    EXPECT_EQ(WizardPreselectedProtocol(2), 0);
    EXPECT_EQ(WizardPreselectedProtocol(0), 0);
}

TEST(MailSetupLogic, ProviderSectionFromKeys)
{
    // A section without keys still counts as found. Its SMTPSSL of -1 means that the outgoing
    // server follows SSL, as the cases of ProviderSectionUse show.
    const TProviderSection none = ProviderSectionFromKeys({});
    EXPECT_TRUE(none.Found);
    EXPECT_EQ(none.SSL, 2);
    EXPECT_EQ(none.SMTPSSL, -1);
    EXPECT_TRUE(none.InFullLogin);
    EXPECT_TRUE(none.OutFullLogin);
    // The values given here differ from the defaults where they can, so a key that was ignored
    // would show. OutFullLogin is the exception: "yes" leaves it true, which is also its default.
    const TProviderSection all = ProviderSectionFromKeys({{"IMAP", "in"},
                                                          {"POP", "pop3.example.org"},
                                                          {"SMTP", "out"},
                                                          {"IMAPPort", "1993"},
                                                          {"POPPort", "1995"},
                                                          {"SMTPPort", "2525"},
                                                          {"SSL", "1"},
                                                          {"SMTPSSL", "0"},
                                                          {"InFullLogin", "0"},
                                                          {"OutFullLogin", "yes"}});
    EXPECT_EQ(all.IMAP, "in");
    EXPECT_EQ(all.POP, "pop3.example.org");
    EXPECT_EQ(all.SMTP, "out");
    EXPECT_EQ(all.IMAPPort, 1993);
    EXPECT_EQ(all.POPPort, 1995);
    EXPECT_EQ(all.SMTPPort, 2525);
    EXPECT_EQ(all.SSL, 1);
    EXPECT_EQ(all.SMTPSSL, 0);
    EXPECT_FALSE(all.InFullLogin);
    EXPECT_TRUE(all.OutFullLogin);
    // Text where a number belongs keeps the default instead of becoming port or mode 0.
    const TProviderSection bad = ProviderSectionFromKeys({{"IMAPPort", "x"}, {"SSL", "tls"}, {"SMTPSSL", "7"}});
    EXPECT_EQ(bad.IMAPPort, 0);
    EXPECT_EQ(bad.SSL, 2);
    // A number can be refused too: 7 is no known mode, so SMTPSSL stays at -1 and goes on
    // following SSL.
    EXPECT_EQ(bad.SMTPSSL, -1);
}

TEST(MailSetupLogic, ShippedProviderTable)
{
    // The file beside the program: a consumer section, a special section by its kind name (any
    // case), and a domain the table does not know.
    const TProviderSection gmail = ProviderSectionOf("GMail.com");
    // Stops the test when the section is missing, because the servers worked out below would then
    // come from defaults and say nothing about the table.
    ASSERT_TRUE(gmail.Found);
    const TWizardServers g = ServersFromProviderSection(gmail, false, "jo@gmail.com", "gmail.com");
    EXPECT_EQ(g.InHost, "imap.gmail.com");
    EXPECT_EQ(g.InPort, 993);
    EXPECT_EQ(g.OutHost, "smtp.gmail.com");
    EXPECT_EQ(g.OutPort, 465);
    const TProviderSection office = ProviderSectionOf("office365");
    ASSERT_TRUE(office.Found);
    const TWizardServers o = ServersFromProviderSection(office, false, "jo@corp.example", "office365");
    // Mode 1 and port 587 belong together, as in PortsBySecurity. A change to one of them in the
    // table needs a look at the other.
    EXPECT_EQ(o.OutSSL, 1);
    EXPECT_EQ(o.OutPort, 587);
    const TProviderSection icloud = ProviderSectionOf("icloud.com");
    ASSERT_TRUE(icloud.Found);
    // The login is cut to "jo", which happens only when the section turns InFullLogin off.
    EXPECT_EQ(ServersFromProviderSection(icloud, false, "jo@icloud.com", "icloud.com").InLogin, "jo");
    EXPECT_FALSE(ProviderSectionOf("example.org").Found);
}

// Each case runs one section through ServersFromProviderSection and compares all eight results,
// the incoming four first. The case name is printed with a failure, since several cases share the
// same expected values.
TEST(MailSetupLogic, ProviderSectionUse)
{
    const QString address = "jo.smith@example.org", domain = "example.org";
    // Found and nothing else is set, so this section shows the pure defaults: the host is imap,
    // pop or smtp before the domain, SSL is mode 2, and the logins are the full address.
    TProviderSection bare;
    bare.Found = true;
    TProviderSection prefixed = bare;
    prefixed.IMAP = "mx";
    prefixed.POP = "pop3.example.org";
    prefixed.SMTP = "out";
    prefixed.InFullLogin = false;
    prefixed.OutFullLogin = false;
    prefixed.SSL = 1;
    // Ports that are set win over the mode's defaults: 1993 instead of 993, and 2525 instead of
    // 25. SMTPSSL 0 is a real choice and must not be mistaken for the unset value -1, which would
    // give mode 2.
    TProviderSection ports = bare;
    ports.IMAPPort = 1993;
    ports.SMTPPort = 2525;
    ports.SMTPSSL = 0;
    const struct
    {
        const char *name;
        TProviderSection section;
        bool pop3;
        TWizardServers want;
    } cases[] = {
        {"empty IMAP", bare, false,
         {"imap.example.org", 993, 2, address, "smtp.example.org", 465, 2, address}},
        {"empty POP3", bare, true, {"pop.example.org", 995, 2, address, "smtp.example.org", 465, 2, address}},
        {"host without dot, local logins", prefixed, false,
         {"mx.example.org", 143, 1, "jo.smith", "out.example.org", 587, 1, "jo.smith"}},
        {"full POP3 host", prefixed, true,
         {"pop3.example.org", 110, 1, "jo.smith", "out.example.org", 587, 1, "jo.smith"}},
        {"ports and own SMTP mode", ports, false,
         {"imap.example.org", 1993, 2, address, "smtp.example.org", 2525, 0, address}},
    };
    for (const auto &c : cases) {
        const TWizardServers s = ServersFromProviderSection(c.section, c.pop3, address, domain);
        EXPECT_EQ(s.InHost, c.want.InHost) << c.name;
        EXPECT_EQ(s.InPort, c.want.InPort) << c.name;
        EXPECT_EQ(s.InSSL, c.want.InSSL) << c.name;
        EXPECT_EQ(s.InLogin, c.want.InLogin) << c.name;
        EXPECT_EQ(s.OutHost, c.want.OutHost) << c.name;
        EXPECT_EQ(s.OutPort, c.want.OutPort) << c.name;
        EXPECT_EQ(s.OutSSL, c.want.OutSSL) << c.name;
        EXPECT_EQ(s.OutLogin, c.want.OutLogin) << c.name;
    }
}

// Completion happens only when the text is exactly the part of the address before the @ sign plus
// that sign. "j@" is too short a match, "jo@e" has already gone past the sign, and "JO@" differs
// in case, so these stay as typed.
TEST(MailSetupLogic, LoginCompletionAtTheAtSign)
{
    const QString address = "jo@example.org";
    const struct
    {
        const char *typed, *result;
    } cases[] = {{"jo@", "jo@example.org"}, {"j@", "j@"},   {"ann@", "ann@"}, {"jo", "jo"},
                 {"@", "@"},                {"jo@e", "jo@e"}, {"JO@", "JO@"}};
    for (const auto &c : cases)
        EXPECT_EQ(CompleteLogin(c.typed, address), c.result) << c.typed;
}

// An unticked box gives 0 whatever number stands in the field. A ticked box with 0 takes the
// default, so a tick never ends as 0 here, while a number already there is kept: 25 stays 25.
TEST(MailSetupLogic, NumberFieldsWithCheckBoxes)
{
    const struct
    {
        bool ticked;
        int value, tickDefault, result;
    } cases[] = {{true, 0, 10, 10}, {true, 25, 10, 25}, {false, 25, 10, 0},
                 {true, 0, 1, 1},   {true, 0, 30, 30},  {false, 0, 30, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberAfterTick(c.ticked, c.value, c.tickDefault), c.result)
            << c.ticked << " " << c.value << " " << c.tickDefault;
}

// The first flag decides before the others: when it is off the result is -1, even with 14 days
// passed in. With it on, the second flag chooses between 0 and the number.
TEST(MailSetupLogic, LeaveMsgValues)
{
    EXPECT_EQ(LeaveMsgValue(false, true, 14), -1);
    EXPECT_EQ(LeaveMsgValue(false, false, 0), -1);
    EXPECT_EQ(LeaveMsgValue(true, false, 14), 0);
    EXPECT_EQ(LeaveMsgValue(true, true, 14), 14);
}

// Both functions start from the same value. A check click swaps 3 and -3, and takes the other
// listed values to -1 from zero or above and to 1 from below zero. A mode click leaves 3 alone and
// moves negative values one step towards zero: -3, -2, -1, 0.
TEST(MailSetupLogic, SyncTypeClicks)
{
    const struct
    {
        int from, check, mode;
    } cases[] = {{0, -1, 1}, {1, -1, 2}, {2, -1, 4}, {4, -1, 0}, {3, -3, 3}, {-3, 3, -2}, {-1, 1, 0}, {-2, 1, -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(SyncTypeAfterCheckClick(c.from), c.check) << c.from;
        EXPECT_EQ(SyncTypeAfterModeClick(c.from), c.mode) << c.from;
    }
    // The mode column runs 0, 1, 2, 4 and round again.
    int mode = 0;
    std::vector<int> seen;
    // Each result is the next start, so five clicks go once round the four modes and one step
    // further.
    for (int i = 0; i < 5; ++i)
        seen.push_back(mode = SyncTypeAfterModeClick(mode));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 0, 1}));
}

TEST(MailSetupLogic, ExpandGuardAfterModeClick)
{
    qint64 now = 1000;
    // The guard reads its time through this function, so the test moves the clock by changing now
    // and needs no waiting.
    TExpandGuard guard([&now] { return now; });
    EXPECT_TRUE(guard.MayExpand());
    guard.ModeClicked();
    // The times count from the click at 1000. The block still holds at exactly 400, clock value
    // 1400, and ends at 401.
    const struct
    {
        qint64 after;
        bool may;
    } cases[] = {{0, false}, {200, false}, {400, false}, {401, true}, {5000, true}};
    for (const auto &c : cases) {
        now = 1000 + c.after;
        EXPECT_EQ(guard.MayExpand(), c.may) << c.after;
    }
}

} // namespace
