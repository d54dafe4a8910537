#!/usr/bin/env python3
"""A user's journey through the real program, driven over the accessibility bus: the first start
(language, the account-kind chooser, the sample database), a new IMAP account on the private
dovecot with its SMTP peer through the account wizard, new mail reaching the navigation panel's
count, the mail window, a mail rule from the sender's address with two tags typed into its tags field,
the attachment manager's two tabs, the key manager, the database manager's statistics, a
vCard import and the exit, after which the database file is validated by the engine's own tool.

Usage: journey.py --program build/bin/qrvl --source <repository> --screenshots build/screenshots

Every step waits for what it needs with a time-out and leaves a screenshot in the screenshot
folder; the windows it leaves are looked at as a screen reader meets them (each a frame or a dialog
named by its title, each button in them named), and what is amiss fails the journey at its end. On
a failure the accessible tree of the program's windows and the end of its output are
printed.
"""
import argparse
import csv
import datetime
import glob
import html.parser
import json
import os
import re
import signal
import subprocess
import sys
import time
import traceback
import zipfile

# The helper modules load from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session as world  # noqa: E402

# The whole session (these checks, the program and its peers) runs in a fixed-offset zone whose local
# time is near noon, so "today", which the program's views and these checks both go by, does not
# change while a journey runs, whatever hour it starts at. Etc/GMT-N lies N hours east of UTC.
os.environ["TZ"] = "Etc/GMT%+d" % (time.gmtime().tm_hour - 12)
time.tzset()

# Time-outs in seconds.
START = 120       # the program's first start: the engine files, the sample database
WINDOW = 60       # a window or control after the click that brings it
DISCOVERY = 150   # the wizard's look for the servers of an address nobody hosts
SERVER = 90       # a login check or a mail check against the peers
EXIT = 90
# A menu enables its entries as it opens: an entry still off after this never comes on, and the
# arrow keys would pass it by.
ENTRY_ON = 5

# Our second language: the English texts under another name, so that the first start has a
# choice to ask for.
CHOSEN_LANGUAGE = "English (United Kingdom)"
CHOSEN_LANGUAGE_FILE = "EnglishUK.lng"

# The translation key the local web-services peer asks for, and a German message whose English the
# peer has recorded.
TRANSLATION_KEY = "5f2c0a9e4b7d4e1f9a3c6b8d2e0f1a7c"
GERMAN_MESSAGE = (b"From: Hans Berg <hans@example.de>\r\n"
                  b"To: Anna Journey <anna@journey.invalid>\r\n"
                  b"Subject: Treffen morgen\r\n"
                  b"Message-ID: <journey-german@example.de>\r\n"
                  b"Date: Wed, 6 Mar 2024 09:00:00 +0000\r\n"
                  b"Content-Type: text/plain; charset=utf-8\r\n"
                  b"\r\n"
                  b"Guten Morgen, das Treffen ist morgen.\r\n")

# The login of the local cloud service, and a wrong password it refuses.
CLOUD_USER = "journey-user"
CLOUD_PASSWORD = "Cl0ud;journey-7f3a"
CLOUD_WRONG_PASSWORD = "cloud-secret"

# The calendar window's clock runs from today's noon (QRVL_CALENDAR_CLOCK_OFFSET, in seconds), so
# what the calendar steps check of today does not depend on the hour the journey runs at.
CALENDAR_CLOCK_OFFSET = int((datetime.datetime.combine(datetime.date.today(), datetime.time(12)) -
                             datetime.datetime.now()).total_seconds())

# The to-do the journey adds, marks done and finds again after a restart.
TODO = "Journey errand"
NOTE = "Journey packing list"
NOTE_PAGE = "Pack the charger"
EDITED_NOTE = "Journey reading list"
EDITED_NOTE_TEXT = "Borrow the harbour history"
CHILD_NOTE = "Journey spare cables"
EDITED_TODO = "Journey tickets"
PANE_TODO = "Journey postcards"
# Made for the Today page: an event whose alarm falls due during the journey, a to-do due today.
TODAY_EVENT = "Journey dentist"
TODAY_TODO = "Journey parcel pick-up"
# The delivered message's recipient, kept among the contacts from the address menu (the sender
# comes with the imported vCards).
PASSWORD_ENTRY = "Journey harbour bank"
EDITOR_ENTRY = "Journey ferry pass"
EDITOR_USER = "anna.ferry"
PASSWORD_GROUP = "Journey ferries"
CONTACT = "Anna Journey"
CONTACT_ADDRESS = "anna@journey.invalid"
# Typed into the contact list's quick-add row.
QUICK_CONTACT = "Quentin Rowe"
# The contact of the Android test app's address book.
ANDROID_CONTACT = "Ines Duarte"
# Her last name as the card's field grid changes it.
CARD_LAST_NAME = "Rowe-Hart"
# Typed into the contact editor of a new contact.
EDITOR_CONTACT = "Nora Quist"
# Typed into the group editor of a new group, with that contact as its member.
GROUP = "Journey friends"
# Made in the tag picker's property box and put on a new contact.
TAG = "Harbour"
TAGGED_CONTACT = "Tess Tagger"

MESSAGE = (b"From: Bob Stone <bob@example.org>\r\n"
           b"To: Anna Journey <anna@journey.invalid>\r\n"
           b"Subject: The journey's first mail\r\n"
           b"Message-ID: <journey-1@example.org>\r\n"
           b"Date: Tue, 5 Mar 2024 10:00:00 +0000\r\n"
           b"Content-Type: text/plain; charset=utf-8\r\n"
           b"\r\n"
           b"Hello Anna, this came through the server.\r\n")


def html_text(markup):
    """The text of an HTML page or fragment, as a browser shows it without its layout."""
    parts = []
    parser = html.parser.HTMLParser(convert_charrefs=True)
    parser.handle_data = parts.append
    parser.feed(markup)
    parser.close()
    return "".join(parts)


class Fault(AssertionError):
    """The program did something else than the journey expects."""


def second_language(english_file):
    with open(english_file, encoding="utf-8-sig") as f:
        text = f.read()
    text = re.sub(r"(?m)^LanguageName=.*$", "LanguageName=" + CHOSEN_LANGUAGE, text, count=1)
    return re.sub(r"(?m)^LanguageID=.*$", "LanguageID=0809", text, count=1)


class Journey:
    def __init__(self, session, a, screenshots):
        self.s = session
        self.a = a
        self.screenshots = screenshots
        self.shots = 0
        self.app = None
        self.pid = None
        self.main = None
        # What was wrong without keeping the journey from going on; the journey fails at its end.
        self.faults = []
        # The faults of the windows' accessibility already told, so that each is told once.
        self.told = set()
        # The rows of the service's categories file after the cloud runs.
        self.cloud_rows = None

    # --- helpers ---------------------------------------------------------------------------

    def shot(self, name):
        from PIL import ImageGrab
        self.shots += 1
        os.makedirs(self.screenshots, exist_ok=True)
        path = os.path.join(self.screenshots, "journey-%02d-%s.png" % (self.shots, name))
        ImageGrab.grab(xdisplay=":%d" % self.s.display).save(path)
        print("screenshot " + path, flush=True)
        if name != "failure":
            self.audit()

    def audit(self):
        """What a screen reader meets in the windows that show now, as each step leaves them: each
        window a frame or a dialog named by its title, each button in it named."""
        a = self.a
        if self.app is None:
            return
        for window in a.windows(self.app):
            kind, title = a.role(window), a.name(window)
            if kind in a.POPUP_ROLES:
                pass
            elif kind not in a.WINDOW_ROLES:
                self.tell("window %r reaches the screen reader as a %s" % (title, kind))
            elif not title.strip():
                self.tell("a %s without a name (its title) among the windows" % kind)
            if self.main is not None and title == a.name(self.main):
                title = "the main window"
            for button, path in a.unnamed_buttons(window):
                tip = a.description(button)
                self.tell("a %s without a name in %s %r%s%s" % (
                    a.role(button), kind, title, path, ', its tip says "%s"' % tip if tip else ""))

    def tell(self, fault):
        if fault not in self.told:
            self.told.add(fault)
            self.expect(False, fault)

    def expect(self, ok, fault):
        """A check the rest of the journey does not depend on."""
        if not ok:
            print("FAULT: " + fault, flush=True)
            self.faults.append(fault)

    def step(self, text):
        print("--- " + text, flush=True)

    def window(self, role, label=None, pattern=None, timeout=WINDOW):
        """A top-level window of the program, once it shows."""
        a = self.a

        def look():
            for w in a.windows(self.app):
                if a.matches(w, role, label, pattern):
                    return w
            return None
        return a.wait("%s window %s" % (role, label or pattern), look, timeout)

    def control(self, root, role, label=None, pattern=None, timeout=WINDOW, visible=True):
        a = self.a
        return a.wait(self.within(a.describe(role, label, pattern), root),
                      lambda: a.find(root, role, label, pattern, visible), timeout)

    def within(self, what, root):
        return "%s in %s %r" % (what, self.a.role(root), self.a.name(root))

    def press(self, root, role, label, timeout=WINDOW):
        """Waits for an enabled control and presses it."""
        a = self.a
        what = self.within(a.describe(role, label), root)
        acc = a.wait(what + " (enabled)",
                     lambda: next((c for c in a.find_all(root, role, label) if a.enabled(c)), None), timeout)
        a.press(acc)
        return acc

    def type_into(self, root, role, label, value):
        a = self.a
        field = self.control(root, role, label)
        a.set_text(field, value)
        if role != "password text":
            a.wait('"%s" in %s' % (value, a.describe(role, label)), lambda: a.text_of(field) == value, WINDOW)
        return field

    def menu(self, *path, window=None):
        """Opens the menus of path from the menu bar (of the main window unless another is given)
        and picks its last item with the arrow keys and Return, as a user does: each menu fills
        and enables its items when it opens, and the menus close when the item runs."""
        self.pick(self.control(window or self.main, "menu bar"), *path)

    def pick(self, holder, *path):
        """Picks the last item of path in holder, a menu bar or a menu that is open already (an
        item menu), opening the submenus of the path on the way."""
        a = self.a
        popups = [] if a.role(holder) == "menu bar" else [holder]
        for label in path[:-1]:
            holder = self.open(self.control(holder, "menu item", label), "popup menu")
            popups.append(holder)
        leaf = path[-1]
        items = self.a.wait("the items of menu %s" % " > ".join(path[:-1]), lambda: self.menu_entries(holder),
                            WINDOW)
        names = [a.normal(a.name(i)) for i in items]
        if a.normal(leaf) not in names:
            raise a.NotFound("menu %s holds %s, not %r" % (" > ".join(path[:-1]), names, leaf))
        target = items[names.index(a.normal(leaf))]
        self.entry_on(target, leaf, "menu " + " > ".join(path))
        self.arrow_to(items, names.index(a.normal(leaf)), lambda e: a.focused(e), "menu item %r" % leaf,
                      lambda: a.enabled(target))
        # A Return of the registry was seen lost right after the arrow keys had to go through the
        # X test extension: it goes again the same way while the menus stay open.
        self.key_until("Return", lambda: not a.showing(popups[0]), "the menus closed after %r" % leaf, items[0])

    def popup_menu(self):
        """The menu that pops up by itself (an item menu after a right click), once it shows."""
        a = self.a
        for w in a.windows(self.app):
            if a.role(w) == "popup menu":
                return w
            inner = a.find(w, "popup menu")
            if inner is not None:
                return inner
        return None

    def choose_in_popup(self, what, wanted):
        """Picks the entry wanted of the menu that popped up (what names it in the messages) with
        the arrow keys and Return, and waits until the menu closed."""
        a = self.a
        menu = a.wait("the %s" % what, self.popup_menu, WINDOW)
        entries = a.wait("the entries of the %s" % what, lambda: self.menu_entries(menu), WINDOW)
        names = [a.normal(a.name(e)) for e in entries]
        if a.normal(wanted) not in names:
            raise a.NotFound("the %s holds %s, not %r" % (what, names, wanted))
        target = entries[names.index(a.normal(wanted))]
        self.entry_on(target, wanted, "the " + what)
        self.arrow_to(entries, names.index(a.normal(wanted)), lambda e: a.focused(e), "menu item %r" % wanted,
                      lambda: a.enabled(target))
        self.key_until("Return", lambda: not a.showing(menu), "the %s closed" % what, entries[0])

    def entry_on(self, entry, label, where):
        """Fails at once, naming the entry, when an entry of an open menu stays disabled."""
        a = self.a
        try:
            a.wait("", lambda: a.enabled(entry), ENTRY_ON)
        except a.NotFound:
            raise a.NotFound("the entry %r of %s is disabled (waited %d s for it)" % (label, where, ENTRY_ON))

    def menu_entries(self, menu):
        """The entries of an open menu, plain, checkable and radio ones alike, in their order."""
        a = self.a
        return [e for e in a.find_all(menu, None, pattern=r".")
                if a.role(e) in ("menu item", "check menu item", "radio menu item")]

    def open(self, owner, role):
        """Opens the menu or drop-down list of owner and returns it. On a loaded machine an
        opening was seen to come to nothing now and then: the command goes again while nothing
        opened (it toggles, so not sooner)."""
        a = self.a
        deadline = time.monotonic() + WINDOW
        while True:
            a.act(owner, "ShowMenu")
            try:
                return a.wait("", lambda: a.find(owner, role), WINDOW / 3)
            except a.NotFound:
                if time.monotonic() > deadline:
                    raise a.NotFound("waited %d s for the %s of %s %r to open" %
                                     (WINDOW, role, a.role(owner), a.name(owner)))
                print("the %s of %r did not open: again" % (role, a.name(owner)), flush=True)

    def arrow_to(self, entries, target, current_is, what, stays_on=None):
        """Moves the highlight of an open list or menu to entries[target] with the arrow keys,
        one key at a time: a key sent before the last one moved the highlight could carry it past
        the entry. A key that reaches a list before it holds the keyboard is lost, so a key that
        moved nothing goes again; one that only came late is undone by the next key's direction.
        stays_on, for a menu entry, tells whether the entry is still enabled: the keys pass a
        disabled one by, so the walk fails at once when it goes off."""
        a = self.a

        def current():
            return next((i for i, e in enumerate(entries) if current_is(e)), None)
        deadline = time.monotonic() + WINDOW
        at = current()
        missed = 0
        while at != target:
            if stays_on is not None and not stays_on():
                raise a.NotFound("%s went off while its menu was open" % what)
            # A highlight that keeps moving without reaching the entry (the menu skips it) must
            # not hold the journey until its own time limit.
            if time.monotonic() > deadline:
                raise a.NotFound("waited %d s for the highlight to reach %s; it is on entry %s of %d" %
                                 (WINDOW, what, at, len(entries)))
            direction = "Down" if at is None or target > at else "Up"
            # Once (the first start on a loaded machine) no key of the accessibility registry
            # reached the program for a whole minute while the X focus was the program's: a key
            # that went missing goes again straight through the X test extension.
            if missed % 2:
                self.xdotool("key", direction)
            else:
                a.key(direction)
            try:
                a.wait("", lambda: current() not in (None, at), WINDOW / 6)
            except a.NotFound:
                if time.monotonic() > deadline:
                    raise a.NotFound("waited %d s for the highlight to move on towards %s" % (WINDOW, what))
                missed += 1
                print("the highlight of %s did not move: the key again" % what, flush=True)
                self.keyboard_to_program(entries[0])
            at = current()

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=":%d" % self.s.display)
        done = subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, env=env, timeout=30)
        return done.stdout.strip() if done.returncode == 0 else ""

    def keyboard_to_program(self, inside):
        """The screen has no window manager to give a new window the keyboard: the program asks
        for it itself, and a drop-down list grabs it. Once (first start, a loaded machine) neither
        held and every key went to no window of the program. Where the X focus is outside the
        program, the window holding inside gets it, as a window manager would give it."""
        a = self.a
        focus = self.xdotool("getwindowfocus")
        owner = self.xdotool("getwindowpid", focus) if focus else ""
        if owner == str(self.pid):
            return
        print("the keyboard focus is on X window %r of process %r, not the program's" % (focus, owner), flush=True)
        top = inside
        try:
            while top.parent is not None and a.role(top.parent) != "application":
                top = top.parent
        except Exception:
            return
        found = self.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", "^%s$" % re.escape(a.name(top)))
        for window in found.split()[:1]:
            print("the keyboard to X window %s (%r)" % (window, a.name(top)), flush=True)
            self.xdotool("windowfocus", "--sync", window)

    def key_until(self, key, done, what, inside):
        """Presses a key until done() holds: a key that went missing on its way (as arrow_to
        explains) goes again straight through the X test extension, with the keyboard given to
        the program first."""
        a = self.a
        deadline = time.monotonic() + WINDOW
        missed = 0
        while True:
            if missed % 2:
                self.xdotool("key", key)
            else:
                a.key(key)
            try:
                a.wait(what, done, WINDOW / 6)
                return
            except a.NotFound:
                if time.monotonic() > deadline:
                    raise a.NotFound("waited %d s for %s" % (WINDOW, what))
                missed += 1
                print("%s did not follow the key %s: the key again" % (what, key), flush=True)
                self.keyboard_to_program(inside)

    def choose(self, combo, wanted, refilled=False):
        """Chooses an entry of a drop-down list with the keyboard: the list opened, the arrow keys
        to the entry, Return. refilled: the choice fills the list anew."""
        a = self.a
        what = a.name(combo)
        popup = self.open(combo, "list")
        entries = a.find_all(popup, "list item")
        names = [a.normal(a.name(e)) for e in entries]
        if a.normal(wanted) not in names:
            raise a.NotFound("%r is not among the entries %s of %r" % (wanted, names, what))
        target = names.index(a.normal(wanted))
        # The open list highlights the entry shown.
        a.wait("the entry shown by %r" % what, lambda: any(a.selected(e) for e in entries), WINDOW)
        self.arrow_to(entries, target, a.selected, "entry %r of %r" % (wanted, what))
        # The entries of a closed list still say they are showing; the list itself does not.
        self.key_until("Return", lambda: not a.showing(popup), "the list of %r closed" % what, entries[0])
        if not refilled:
            if not a.selected(entries[target]):
                raise Fault("%r shows another entry than %r" % (what, wanted))
            return
        # The list's entries are made anew and tell nothing until it opens: opened, it highlights the
        # entry shown, as a screen reader's user hears it; Escape closes it without a choice.
        popup = self.open(combo, "list")
        entries = a.find_all(popup, "list item")
        current = a.wait("the entry shown by %r" % what, lambda: next((e for e in entries if a.selected(e)), None),
                         WINDOW)
        self.key_until("Escape", lambda: not a.showing(popup), "the list of %r closed" % what, entries[0])
        if a.normal(a.name(current)) != a.normal(wanted):
            raise Fault("%r shows %r, not %r" % (what, a.name(current), wanted))

    def mail_button(self):
        return self.control(self.main, "push button", "Mail")

    def unread(self):
        """What the navigation panel's Mail button says: its name and its description, which
        carries the unread count."""
        button = self.mail_button()
        return self.a.name(button) + " " + self.a.description(button)

    def database_statistics(self):
        """Opens File > Database manager..., waits for its measured rows and closes it again.
        Returns {row name: count}."""
        a = self.a
        self.menu("File", "Database manager...")
        dialog = self.window("dialog", "Database manager")
        table = self.control(dialog, "tree", timeout=WINDOW)
        wanted = ["Contacts", "Mail"]

        def counts():
            table_iface = table.queryTable()
            found = {}
            for row in range(table_iface.nRows):
                label = a.name(table_iface.getAccessibleAt(row, 0))
                count = a.name(table_iface.getAccessibleAt(row, 1))
                if count.strip().isdigit():
                    found[label] = int(count)
            return found if all(w in found for w in wanted) else None
        result = a.wait("the database manager's counts of contacts and mail", counts, SERVER)
        self.shot("database-manager")
        self.press(dialog, "push button", "Close")
        a.wait_gone(dialog, "the database manager", WINDOW)
        return result

    # --- the steps -------------------------------------------------------------------------

    def first_start(self, pid):
        a = self.a
        self.step("first start: the language, the account-kind chooser, the main window")
        self.pid = pid
        self.app = a.application(pid, START)
        language = self.window("dialog", pattern="language", timeout=START)
        self.shot("language")
        self.choose(self.control(language, "combo box"), CHOSEN_LANGUAGE)
        self.press(language, "push button", "OK")
        a.wait_gone(language, "the language question", WINDOW)

        chooser = self.window("dialog", "Add account", timeout=START)
        self.main = self.window("frame", pattern=r"\.qrvl\b")
        self.shot("account-kinds")
        self.press(chooser, "push button", "Cancel")
        a.wait_gone(chooser, "the account-kind chooser", WINDOW)

        bar = self.control(self.main, "menu bar")
        wanted = ["File", "Insert", "View", "Go", "Tools", "Help"]

        def menus():
            return [a.name(m) for m in a.find_all(bar, "menu item")]
        try:
            a.wait("the menus %s" % wanted, lambda: menus() == wanted, WINDOW)
        except a.NotFound:
            self.expect(False, "the main window's menu bar holds %s, not %s" % (menus(), wanted))
        self.shot("main-window")
        title = a.name(self.main)
        database = title.split(" - ")[0]
        if os.path.basename(database) != "test.qrvl" or not os.path.isfile(database):
            raise Fault("the main window shows %r, not the sample database test.qrvl" % title)
        return database

    def new_account(self):
        a = self.a
        dovecot, smtp = self.s.dovecot, self.s.smtp
        self.step("Tools > New account...: an IMAP account on the private dovecot")
        self.menu("Tools", "New account...")
        chooser = self.window("dialog", "Add account")
        entry = self.control(chooser, "list item", "E-mail account")
        if not a.selected(entry):
            a.act(entry, "Toggle")
            a.wait("the e-mail account entry chosen", lambda: a.selected(entry), WINDOW)
        self.press(chooser, "push button", "Continue")

        wizard = self.window("dialog", "New mail account")
        self.type_into(wizard, "text", "Name", "Anna Journey")
        self.type_into(wizard, "text", "E-mail address", "anna@journey.invalid")
        self.shot("wizard-address")
        self.press(wizard, "push button", "Next >")

        # Nobody hosts the domain: the wizard either finds nothing or says that the domain does
        # not exist; "Cancel" there goes on with the address as it is.
        found = a.wait("the incoming server page (or the unknown-domain warning)",
                       lambda: self.alert() or a.find(wizard, "text", "Server"), DISCOVERY)
        if a.role(found) == "alert":
            self.shot("wizard-unknown-domain")
            if "does not exist" not in a.said(found):
                raise Fault("the wizard says: " + a.said(found))
            self.press(found, "push button", "Cancel")
            self.control(wizard, "text", "Server", timeout=WINDOW)

        self.choose(self.control(wizard, "combo box", "Protocol"), "IMAP4")
        self.choose(self.control(wizard, "combo box", "Security"), "STARTTLS")
        self.type_into(wizard, "text", "Server", "localhost")
        self.type_into(wizard, "text", "Login", dovecot["user"])
        self.type_into(wizard, "password text", "Password", dovecot["password"])
        self.type_into(wizard, "text", "Port", str(dovecot["imap"]))
        self.shot("wizard-incoming")
        self.press(wizard, "push button", "Next >")

        outgoing = self.wizard_page(wizard, "Outgoing mail server")
        server = self.control(outgoing, "combo box", "Server")
        a.set_text(self.control(server, "text"), "localhost")
        authentication = self.control(wizard, "check box", "The server requires authentication")
        if not a.checked(authentication):
            a.act(authentication, "Toggle", "Press")
            a.wait("the authentication box checked", lambda: a.checked(authentication), WINDOW)
        self.choose(self.control(wizard, "combo box", "Security"), "STARTTLS")
        self.type_into(wizard, "text", "Login", "mailer")
        self.type_into(wizard, "password text", "Password", "secret")
        self.type_into(wizard, "text", "Port", str(smtp["smtp"]))
        self.shot("wizard-outgoing")
        self.press(wizard, "push button", "Next >")

        self.wizard_page(wizard, "Finish")
        check_now = self.control(wizard, "check box", "Check for new mail now")
        if not a.checked(check_now):
            raise Fault("the wizard's last page does not offer the first mail check")
        self.shot("wizard-finish")
        self.press(wizard, "push button", "Finish")
        a.wait_gone(wizard, "the account wizard", SERVER)

    def sync_wizard(self):
        a = self.a
        self.step("File > Sync > Add account > CalDAV...: the sync wizard stores a CalDAV profile, File > Sync lists it")
        self.menu("File", "Sync", "Add account", "CalDAV...")
        wizard = self.window("dialog", "Sync wizard")
        self.control(wizard, "label", "Choose what to sync")
        for module in ("Calendar", "To-dos"):
            if not a.checked(self.control(wizard, "check box", module)):
                self.expect(False, "the sync wizard does not offer %s checked for CalDAV" % module)
        next_button = self.control(wizard, "push button", "Next >")
        self.expect(not a.enabled(next_button), "the sync wizard goes on without a user name")
        self.type_into(wizard, "text", "User name", "anna@dav.journey.invalid")
        self.type_into(wizard, "password text", "Password", "dav-secret")
        self.shot("sync-wizard-modules")
        self.press(wizard, "push button", "Next >")
        self.wizard_page(wizard, "Name and schedule")
        name = self.control(wizard, "text", "Profile name")
        self.expect(a.text_of(name) == "anna@dav.journey.invalid",
                    "the profile name is %r, not the user name" % a.text_of(name))
        self.type_into(wizard, "text", "Profile name", "Journey calendar")
        self.shot("sync-wizard-name")
        self.press(wizard, "push button", "Finish")
        a.wait_gone(wizard, "the sync wizard", WINDOW)

        bar = self.control(self.main, "menu bar")
        file_menu = self.open(self.control(bar, "menu item", "File"), "popup menu")
        sync_menu = self.open(self.control(file_menu, "menu item", "Sync"), "popup menu")
        entries = a.wait("the entries of File > Sync", lambda: self.menu_entries(sync_menu), WINDOW)
        names = [a.normal(a.name(e)) for e in entries]
        self.shot("sync-menu-profile")
        self.expect(a.normal("Journey calendar") in names, "File > Sync holds %s, not the new profile" % names)
        self.key_until("Escape", lambda: not a.showing(sync_menu), "File > Sync closed", entries[0])
        self.key_until("Escape", lambda: not a.showing(file_menu), "the File menu closed", bar)

    def iphone_pairing(self):
        a = self.a
        self.step("File > Sync > Add account > iPhone/iPad...: the pairing page gives a port, the test phone's "
                  "hello asks for the device, Yes goes on to the profile and Finish tells the phone")
        self.menu("File", "Sync", "Add account", "iPhone/iPad...")
        wizard = self.window("dialog", "Sync wizard")
        self.press(wizard, "push button", "Next >")
        self.wizard_page(wizard, "Connect your phone")
        said = self.control(wizard, "label", pattern=r"port \d+")
        port = int(re.search(r"port (\d+)", a.name(said)).group(1))
        self.expect(port >= 21108, "the pairing page offers port %d" % port)
        self.shot("sync-wizard-iphone-port")
        store, phone = self.s.start_phone(port)
        phone("connect", "connected")
        box = a.wait("the device question", self.alert, SERVER)
        question = a.said(box)
        self.shot("sync-wizard-iphone-question")
        self.expect("Zo\u00eb's phone" in question, "the device question says %r" % question)
        self.press(box, "push button", "Yes")
        a.wait_gone(box, "the device question", WINDOW)
        self.wizard_page(wizard, "Name and schedule")
        name = a.text_of(self.control(wizard, "text", "Profile name"))
        self.expect(name == "Zo\u00eb's phone", "the profile name is %r, not the phone's" % name)
        self.press(wizard, "push button", "Finish")
        a.wait_gone(wizard, "the sync wizard", WINDOW)
        self.told_setup_finished(store, phone, "the phone")

    def iphone_waiting(self):
        a = self.a
        phone, waiting = "Zo\u00eb's phone", "Waiting for connection..."
        self.step("File > Sync > Sync status lists the paired phone's profile waiting for the phone; Stop ends "
                  "the wait, and File > Sync > %s starts it again, waiting once more" % phone)
        self.menu("File", "Sync", "Sync status")
        window = self.window("dialog", "Sync status")
        a.wait("the phone's row waiting for the phone", lambda: a.find(window, None, waiting), SERVER)
        self.shot("sync-status-iphone-waiting")
        self.click(self.control(window, None, phone))
        self.press(window, "push button", "Stop")
        a.wait("the phone's row gone after Stop", lambda: a.find(window, None, phone) is None, SERVER)
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)
        self.menu("File", "Sync", phone)
        self.menu("File", "Sync", "Sync status")
        window = self.window("dialog", "Sync status")
        a.wait("the phone's row waiting again", lambda: a.find(window, None, waiting), SERVER)
        self.shot("sync-status-iphone-started")
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)

    def android_pairing(self):
        a = self.a
        self.step("File > Sync > Add account > Android...: the pairing page names the computer and its addresses "
                  "with the port, the test app's hello asks for the device, Yes goes on and Finish tells the app")
        self.menu("File", "Sync", "Add account", "Android...")
        wizard = self.window("dialog", "Sync wizard")
        self.press(wizard, "push button", "Next >")
        self.wizard_page(wizard, "Connect your phone")
        computer = a.text_of(self.control(wizard, "text", "Computer name:"))
        self.expect(computer != "", "the pairing page names no computer")
        shown = a.text_of(self.control(wizard, "text", "Addresses:"))
        ports = set(re.findall(r":(\d+)", shown))
        self.expect(len(ports) == 1, "the pairing page offers the addresses %r" % shown)
        port = int(ports.pop())
        self.expect(port >= 21114, "the pairing page offers port %d" % port)
        self.shot("sync-wizard-android-addresses")
        store, app = self.s.start_phone(port, "fake_android.py", '{"contacts": [], "groups": []}')
        app("connect", "connected")
        box = a.wait("the device question", self.alert, SERVER)
        question = a.said(box)
        self.shot("sync-wizard-android-question")
        self.expect("Zo\u00eb Mobile Pixel\u00e9 9" in question, "the device question says %r" % question)
        self.press(box, "push button", "Yes")
        a.wait_gone(box, "the device question", WINDOW)
        self.wizard_page(wizard, "Name and schedule")
        self.android_profile = a.text_of(self.control(wizard, "text", "Profile name"))
        self.expect(self.android_profile != "", "the Android profile is given no name")
        self.press(wizard, "push button", "Finish")
        a.wait_gone(wizard, "the sync wizard", WINDOW)
        self.told_setup_finished(store, app, "the app")
        self.android_port = port

    def android_sync(self):
        a = self.a
        profile = self.android_profile
        self.step("the paired Android profile waits for the app in File > Sync > Sync status; the app connects "
                  "with a contact in its address book and the run ends: the Contacts window lists the phone's "
                  "contact and the app holds the program's")
        self.menu("File", "Sync", "Sync status")
        window = self.window("dialog", "Sync status")
        a.wait("the Android profile's row", lambda: a.find(window, None, profile), SERVER)
        self.shot("sync-status-android-waiting")
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)
        phone_book = {"contacts": [{"fields": {
            "id": "11", "contactId": "11", "firstName": ANDROID_CONTACT.split()[0],
            "lastName": ANDROID_CONTACT.split()[1],
            "phones": {"phone": [{"type": "_$!<Mobile>!$_", "number": "0160 111"}]}}}], "groups": []}
        store, app = self.s.start_phone(self.android_port, "fake_android.py", json.dumps(phone_book),
                                        name="android-sync")
        app("connect leave-on-end", "connected")

        def ended():
            app("dump", "dumped")
            with open(store, encoding="utf-8") as f:
                held = json.load(f)
            if not any(e["type"] == 4 and e["id"] == 2 for e in held["received"]):
                return None
            return held
        held = a.wait("the end of the Android run", ended, SERVER)
        first_names = [c.get("fields", {}).get("firstName") for c in held["contacts"]]
        self.expect(CONTACT.split()[0] in first_names,
                    "the app holds the contacts %r after the run, not the program's %s" % (first_names, CONTACT))
        a.press(self.control(self.main, "push button", "Contacts"))
        # The search of the contacts step still narrows the list.
        a.set_text(self.control(self.main, "text", "Search"), "")
        a.wait("the phone's contact in the contacts window", lambda: self.contact_cell(ANDROID_CONTACT), SERVER)
        self.shot("contacts-from-android")

    def told_setup_finished(self, store, phone, who):
        """Waits until the test phone of store has received the end of the set-up (4/4)."""

        def told():
            phone("dump", "dumped")
            with open(store, encoding="utf-8") as f:
                received = ["%d/%d" % (e["type"], e["id"]) for e in json.load(f)["received"]]
            return received if "4/4" in received else None

        self.a.wait(who + " told that the set-up is finished", told, SERVER)

    def sync_status(self):
        a = self.a
        self.step("File > Sync > Sync status: the sync status window opens with its buttons; Hide closes it")
        self.menu("File", "Sync", "Sync status")
        window = self.window("dialog", "Sync status")
        for button in ("Stop all", "Stop", "Hide"):
            self.control(window, "push button", button)
        self.shot("sync-status")
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)

    def cloud_sign_in(self):
        a = self.a
        self.step("File > Sign in to the cloud: a login the service cannot check is refused with its message")
        # No cloud service is reachable yet: the check fails and says so.
        dialog = self.refused_sign_in(CLOUD_WRONG_PASSWORD, "could not be checked", "cloud-sign-in-refused")
        self.press(dialog, "push button", "Cancel")
        a.wait_gone(dialog, "the cloud sign-in", WINDOW)

    def refused_sign_in(self, password, wanted, shot):
        """File > Sign in to the cloud with the journey's user and password, refused with a message
        that says wanted; returns the sign-in, which stays open."""
        a = self.a
        self.menu("File", "Sign in to the cloud...")
        dialog = self.window("dialog", "Sign in to QRVL Cloud")
        self.type_into(dialog, "text", "User name", CLOUD_USER)
        self.type_into(dialog, "password text", "Password", password)
        self.shot("cloud-sign-in")
        self.press(dialog, "push button", "Sign in")
        box = a.wait("the refused sign-in's message", self.alert, SERVER)
        said = a.said(box)
        self.shot(shot)
        self.expect(wanted in said, "the refused sign-in says %r" % said)
        self.expect(password not in said, "the message shows the password")
        self.press(box, "push button", "OK")
        a.wait_gone(box, "the refused sign-in's message", WINDOW)
        if not a.showing(dialog):
            raise Fault("the sign-in closed although the login was refused")
        return dialog

    def cloud_service_settings(self, certificate, key):
        """The cloud service at its local stand-in, written while the program is not running."""
        self.s.start_cloud_peer(certificate, key, CLOUD_USER, CLOUD_PASSWORD)
        self.set_setting("Sync", "CloudURL", self.s.cloud_url)

    def cloud_logs(self):
        """The texts of the cloud runs' logs, oldest first: a log is zipped once its run has ended."""
        texts = []
        for path in sorted(glob.glob(os.path.join(self.s.data_folder, "Logs", "QRVLCloudSync_*"))):
            try:
                if path.endswith(".zip"):
                    with zipfile.ZipFile(path) as archive:
                        texts.append("".join(archive.read(n).decode("utf-8", "replace") for n in archive.namelist()))
                elif path.endswith(".log"):
                    with open(path, encoding="utf-8", errors="replace") as f:
                        texts.append(f.read())
            except (OSError, zipfile.BadZipFile):
                pass  # zipped at this moment: read again on the next look
        return texts

    def cloud_runs_done(self):
        return sum(1 for text in self.cloud_logs() if re.search(r"\bSync OK\s*$", text, re.MULTILINE))

    def cloud_index_file(self, name, header):
        """The rows of an index file of the service as dictionaries of its columns, read as a
        spreadsheet program reads it, and the file's bytes; header: the columns it starts with."""
        path = os.path.join(self.s.cloud_files, name)
        if not os.path.exists(path):
            raise Fault("the service has no %s after the cloud runs" % name)
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(b"\xef\xbb\xbf"):
            raise Fault("the service's %s does not start with the UTF-8 signature" % name)
        lines = list(csv.reader(data.decode("utf-8-sig").splitlines(), delimiter=";"))
        if not lines or lines[0][:len(header)] != header:
            raise Fault("the service's %s has the header %r" % (name, lines[0] if lines else None))
        rows = []
        for line in lines[1:]:
            if not line:
                continue
            if len(line) < len(header):
                raise Fault("a row of the service's %s has too few values: %r" % (name, line))
            rows.append(dict(zip(lines[0], line)))
        return rows, data

    def cloud_categories_file(self):
        """The rows of the service's categories file as (ID, Name, Color), and the file's bytes."""
        rows, data = self.cloud_index_file("Categories.csv", ["ID", "LastChanged", "Name", "Color"])
        return set((int(r["ID"]), r["Name"], int(r["Color"])) for r in rows), data

    def cloud_notes(self):
        """The journey's note on the service after both cloud runs, once, with its pages, read as
        a spreadsheet program reads the index files and a browser reads the page files."""
        self.step("the service's Notes.csv holds the journey's note once, NoteTabs.csv its pages, and the "
                  "second page's file in the folder Notes the text typed into it")
        notes, _ = self.cloud_index_file("Notes.csv", ["ID", "idParent", "LastChanged", "Title"])
        pages, _ = self.cloud_index_file("NoteTabs.csv", ["ID", "idNote", "LastChanged", "Name"])
        for rows, name in ((notes, "Notes.csv"), (pages, "NoteTabs.csv")):
            ids = [r["ID"] for r in rows]
            if len(ids) != len(set(ids)):
                raise Fault("the service's %s holds an ID twice: the second run copied again" % name)
        # The title travels in its HTML form.
        mine = [r for r in notes if html_text(r["Title"]).strip() == NOTE]
        if len(mine) != 1:
            raise Fault("the service's Notes.csv holds the note %r %d times" % (NOTE, len(mine)))
        own = [r for r in pages if r["idNote"] == mine[0]["ID"]]
        if len(own) < 2:
            raise Fault("the service's NoteTabs.csv holds %d pages of the note, not its two" % len(own))
        texts = []
        for page in own:
            folder = os.path.join(self.s.cloud_files, "Notes")
            html_path, txt_path = (os.path.join(folder, page["ID"] + ext) for ext in (".html", ".txt"))
            if os.path.exists(html_path):
                with open(html_path, encoding="utf-8") as f:
                    texts.append(html_text(f.read()))
            elif os.path.exists(txt_path):
                with open(txt_path, encoding="cp1252") as f:
                    texts.append(f.read())
            # An empty page has no file (the note's first page was never typed into).
        self.expect(any(NOTE_PAGE in text for text in texts),
                    "no page file of the note holds %r: %r" % (NOTE_PAGE, texts))

    def status_rows(self, window):
        """The rows of the sync status window, each as the texts of its cells."""
        a = self.a
        t = self.control(window, None, "Sync status").queryTable()
        return [[a.name(t.getAccessibleAt(r, c)) for c in range(t.nColumns)] for r in range(t.nRows)]

    def cloud_run_ended_well(self, runs):
        """Waits for the cloud run numbered runs to log its Sync OK, then for the sync status window
        to let go of its row: a run that ended well leaves the list, a failed one stays with its
        message."""
        a = self.a
        a.wait("Sync OK in the log of cloud run %d" % runs, lambda: self.cloud_runs_done() >= runs, SERVER)
        window = self.window("dialog", "Sync status")
        left = []

        def emptied():
            # The phone paired earlier has a profile of its own, which waits for the phone in the
            # list all the while.
            left[:] = [row for row in self.status_rows(window) if row[1:2] != ["Waiting for connection..."]]
            return not left
        try:
            a.wait("", emptied, WINDOW)
        except a.NotFound:
            raise Fault("the sync status window still lists %s after the cloud run ended" % left)
        done = self.cloud_runs_done()
        if done != runs:
            raise Fault("%d cloud runs logged Sync OK, not %d" % (done, runs))
        return window

    def cloud_sync(self):
        a = self.a
        self.step("File > Sign in to the cloud with a wrong password: the service refuses it and the sign-in "
                  "stays open; with the right one it closes, stores the profile and runs it")
        dialog = self.refused_sign_in(CLOUD_WRONG_PASSWORD, "user name or password is wrong",
                                      "cloud-sign-in-wrong-password")
        self.expect(self.cloud_logs() == [], "a refused sign-in started a cloud run")
        self.type_into(dialog, "password text", "Password", CLOUD_PASSWORD)
        self.press(dialog, "push button", "Sign in")
        a.wait_gone(dialog, "the cloud sign-in", SERVER)

        self.step("File > Sync > Sync status: the cloud run ends well and leaves the list; the service's "
                  "Categories.csv holds the database's categories")
        self.menu("File", "Sync", "Sync status")
        window = self.cloud_run_ended_well(1)
        self.shot("cloud-sync-ended")
        first, first_bytes = self.cloud_categories_file()
        if not first:
            raise Fault("the service's Categories.csv holds no category")
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)

        self.step("File > Cloud > Sync now runs the profile again; the categories file keeps its rows")
        self.menu("File", "Cloud", "Sync now")
        self.menu("File", "Sync", "Sync status")
        window = self.cloud_run_ended_well(2)
        self.shot("cloud-sync-again")
        second, second_bytes = self.cloud_categories_file()
        if second != first:
            raise Fault("the second run changed the service's categories: %s became %s" %
                        (sorted(first - second), sorted(second - first)))
        self.expect(second_bytes == first_bytes, "the second run rewrote Categories.csv with other bytes")
        for text in self.cloud_logs():
            self.expect(CLOUD_PASSWORD not in text and CLOUD_WRONG_PASSWORD not in text,
                        "a cloud run's log holds a password")
        self.press(window, "push button", "Hide")
        a.wait_gone(window, "the sync status window", WINDOW)
        self.cloud_rows = second

    def cloud_categories_in_database(self, database):
        """The categories the cloud runs carried are those of the database, read with the engine's
        own tool once the program has ended: a built-in category never edited goes up by its id
        without a name."""
        self.step("the service's categories file against the database's categories")
        query = "SET LIST ON;\nSELECT IDCATEGORY, NAME, COLOR, LASTCHANGED FROM CATEGORIES;\n"
        done = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", database], input=query, env=self.s.firebird_env(),
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise Fault("isql could not read the categories: %s" % done.stderr)
        categories, current = [], {}
        for line in done.stdout.splitlines() + [""]:
            if not line.strip():
                if current:
                    categories.append(current)
                current = {}
                continue
            field, _, value = line.partition(" ")
            current[field] = value.strip()
        expected = set()
        for c in categories:
            own = int(c["IDCATEGORY"]) >= 100
            never_edited = c["LASTCHANGED"].startswith("2001-01-01")
            name = "" if c["NAME"] == "<null>" or (not own and never_edited) else c["NAME"]
            expected.add((int(c["IDCATEGORY"]), name, int(c["COLOR"])))
        if not expected:
            raise Fault("isql lists no category: %r" % done.stdout[-400:])
        if self.cloud_rows != expected:
            raise Fault("the service's Categories.csv and the database differ: only in the file %s, only in the "
                        "database %s" % (sorted(self.cloud_rows - expected), sorted(expected - self.cloud_rows)))

    def options_window(self):
        a = self.a
        self.step("Tools > Options: the start module set to Contacts, OK; the settings file the main window "
                  "writes then holds it")
        self.menu("Tools", "Options...")
        dialog = self.window("dialog", "Options")
        starts = self.control(dialog, "radio button", "Start with")
        if not a.checked(starts):
            a.act(starts, "Toggle")
        a.wait("the start module chosen by name", lambda: a.checked(starts), WINDOW)
        self.choose(self.control(dialog, "combo box", "Start with"), "Contacts")
        self.shot("options-window")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the options window", WINDOW)
        a.wait("the start module in the settings file", lambda: self.setting("Options", "StartModule") == "4",
               WINDOW)

    def weather_place(self):
        a = self.a
        self.step("Tools > Options > Weather: the forecast switched on and Current location pressed without "
                  "a network: the program says the location was not found and the place stays unchanged")
        self.menu("Tools", "Options...")
        dialog = self.window("dialog", "Options")
        self.click(self.control(dialog, None, "Weather"))
        switch = self.control(dialog, "check box", "Show the weather forecast")
        if not a.checked(switch):
            a.act(switch, "Toggle")
        a.wait("the weather forecast switched on", lambda: a.checked(switch), WINDOW)
        place = self.control(dialog, "combo box", "Place")
        before = a.text_of(place)
        self.press(dialog, "push button", "Current location")
        # The device has no position and the network-address service cannot be reached.
        alert = a.wait("the message that the location was not found", self.alert, SERVER)
        self.shot("options-weather-not-located")
        self.expect("current location could not be found" in a.said(alert),
                    "the message says: %s" % a.said(alert))
        self.press(alert, "push button", "OK")
        a.wait_gone(alert, "the message", WINDOW)
        a.wait("the place shown before (%r)" % before, lambda: a.text_of(place) == before, WINDOW)
        self.press(dialog, "push button", "Cancel")
        a.wait_gone(dialog, "the options window", WINDOW)

    def hot_keys(self):
        a = self.a
        self.step("Tools > Options > Hot keys: No shortcuts and OK empty every shortcut in the settings file; "
                  "Reset to defaults and OK give them back")
        for button, expected, shown in (("No shortcuts", "0", r"None"),
                                        ("Reset to defaults", str(0x6053), r"Ctrl\+Shift\+S")):
            self.menu("Tools", "Options...")
            dialog = self.window("dialog", "Options")
            # Only the page tree's entry shows under that name until the page opens.
            self.click(self.control(dialog, None, "Hot keys"))
            self.control(dialog, None, "Hot key")
            self.press(dialog, "push button", button)
            self.control(dialog, None, pattern=r"^New sticky note:\s+%s$" % shown)
            self.shot("options-hot-keys-" + button.lower().replace(" ", "-"))
            self.press(dialog, "push button", "OK")
            a.wait_gone(dialog, "the options window", WINDOW)
            a.wait("shortcut of the first command %s in the settings file" % expected,
                   lambda: self.setting("ShortCuts", "100") == expected and self.setting("ShortCuts", "709") ==
                   (expected if expected == "0" else str(0x72)), WINDOW)

    def dictionary_settings(self):
        """A local web site offering the Albanian dictionary (row "sq" of the catalogue) as the
        program's dictionary downloads. Written while the program is not running."""
        import http.server
        import threading
        import zipfile
        site = os.path.join(self.s.root, "dictionary-site")
        os.makedirs(site, exist_ok=True)
        with zipfile.ZipFile(os.path.join(site, "sq.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("Dict/sq.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n")
            z.writestr("Dict/sq.dic", "2\nmirdita\nshqip\n")

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site, **kwargs)

            def log_message(self, *args):
                pass

        self.dictionary_site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
        threading.Thread(target=self.dictionary_site.serve_forever, daemon=True).start()
        self.set_setting("WebServices", "DictionariesURL",
                         "http://127.0.0.1:%d/" % self.dictionary_site.server_address[1])

    def spelling_dictionaries(self):
        a = self.a
        self.step("Tools > Options, Spelling: Albanian checked among the dictionaries to download and "
                  "Download and remove pressed; it is installed and in use, its pair of files in the "
                  "dictionary folder")
        self.menu("Tools", "Options...")
        dialog = self.window("dialog", "Options")
        self.click(self.control(dialog, None, "Spelling"))
        offered = self.control(dialog, "list", "Dictionaries to download")
        albanian = self.control(offered, "list item", "Albanian")
        if not a.checked(albanian):
            # Its box stands at the start of the row.
            import pyatspi
            box = albanian.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + 10, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("Albanian chosen for download", lambda: a.checked(albanian), WINDOW)
        self.press(dialog, "push button", "Download and remove")
        installed = self.control(dialog, "list", "Dictionaries")
        entry = self.control(installed, "list item", "Albanian", timeout=SERVER)
        a.wait("the downloaded dictionary in use", lambda: a.checked(entry), WINDOW)
        self.shot("options-dictionary-downloaded")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the options window", WINDOW)
        folder = os.path.join(self.s.data_folder, "Dict")
        self.expect(sorted(f for f in os.listdir(folder) if f.startswith("sq")) == ["sq.aff", "sq.dic"],
                    "the dictionary folder holds %r" % sorted(os.listdir(folder)))
        checked = subprocess.run(["hunspell", "-d", os.path.join(folder, "sq"), "-l"], input="mirdita shqipp\n",
                                 capture_output=True, text=True, timeout=60)
        self.expect(checked.stdout.split() == ["shqipp"], "hunspell with the downloaded pair says %r"
                    % checked.stdout)

    def wizard_page(self, wizard, heading):
        """Waits for the wizard's page with that heading; a message box that comes instead (a
        refused login, a server not reached) fails the step with its text."""
        a = self.a
        found = a.wait("the wizard's page %r" % heading,
                       lambda: self.alert() or a.find(wizard, "label", heading), SERVER)
        if a.role(found) == "alert":
            self.shot("wizard-stopped")
            raise Fault("instead of the page %r the wizard says: %s" % (heading, a.said(found)))
        return wizard

    def alert(self):
        """A message box of the program, if one shows."""
        return next((w for w in self.a.windows(self.app) if self.a.role(w) == "alert"), None)

    def new_mail(self):
        a = self.a
        self.step("new mail in the dovecot Inbox reaches the Mail button's count")
        before = self.unread()
        if not re.search(r"(^|\D)0 unread", before):
            raise Fault("before the delivery the Mail button says %r, not 0 unread" % before)
        self.s.deliver(MESSAGE)
        self.menu("Tools", "Send and receive", "All accounts")
        a.wait("the Mail button saying 1 unread (it says %r)" % before,
               lambda: re.search(r"(^|\D)1 unread", self.unread()), SERVER)
        self.shot("new-mail")

    def mail_window(self):
        a = self.a
        self.step("the Mail button: the mail window lists the delivered message and reading it lowers the count")
        a.press(self.mail_button())
        folders = self.control(self.main, None, "Folder")
        self.control(folders, None, pattern=r"^Inbox\b")
        messages = self.control(self.main, None, "Messages")
        a.wait("the delivered message in the mail window's list",
               lambda: a.find(messages, None, pattern=r"journey's first mail"), SERVER)
        self.shot("mail-window")
        # The list makes its first message the current one and the preview shows it; after the
        # "mark read" delay the message counts as read and the Mail button's count goes down.
        a.wait("the Mail button saying 0 unread once the message was read",
               lambda: re.search(r"(^|\D)0 unread", self.unread()), SERVER)
        self.shot("mail-window-read")

    def rule_with_tags(self):
        import pyatspi
        a = self.a
        self.step("the sender's address: Create a mail rule..., the action Add tags, two tags typed into its field")
        sender = self.control(self.main, "push button", pattern=r"Bob Stone")
        a.press(sender)

        def popup():
            for w in a.windows(self.app):
                if a.role(w) == "popup menu" and a.showing(w):
                    return w
                inner = a.find(w, "popup menu")
                if inner is not None:
                    return inner
            return None
        menu = a.wait("the address menu of the sender", popup, WINDOW)
        entries = a.wait("the items of the address menu", lambda: a.find_all(menu, "menu item"), WINDOW)
        names = [a.normal(a.name(e)) for e in entries]
        if "create a mail rule" not in names:
            raise a.NotFound("the address menu holds %s, not 'Create a mail rule...'" % names)
        chosen = names.index("create a mail rule")
        self.arrow_to(entries, chosen, lambda e: a.focused(e), "menu item 'Create a mail rule...'")
        a.key("Return")
        try:
            editor = self.window(None, "Mail rule", timeout=15)
        except a.NotFound:
            # A key of the registry can go missing on a loaded machine (see arrow_to): with the
            # menu still open on the entry, the entry's own action chooses it instead.
            if not (a.showing(menu) and a.focused(entries[chosen])):
                raise
            print("the Return did not reach the address menu: the entry's action instead", flush=True)
            a.act(entries[chosen], "press")
            editor = self.window(None, "Mail rule")
        # The rows fill their kind lists again after each choice, so the list's old entries cannot
        # tell what was chosen: the combo box's own text does.
        combo = self.control(editor, "combo box", "Move to folder")
        kinds = self.open(combo, "list")
        entries = a.find_all(kinds, "list item")
        names = [a.normal(a.name(e)) for e in entries]
        if "add tags" not in names:
            raise a.NotFound("the action kinds are %s, without 'Add tags'" % names)
        a.wait("the kind shown by the action's list", lambda: any(a.selected(e) for e in entries), WINDOW)
        self.arrow_to(entries, names.index("add tags"), a.selected, "the kind 'Add tags'")
        # A Return lost by the registry leaves the list open on the entry: the key again.
        self.key_until("Return", lambda: not a.showing(kinds), "the list of the action's kinds closed", entries[0])
        self.control(editor, "combo box", "Add tags")
        field = self.control(editor, None, "Tags")
        # A click into the empty field, as a user starts typing there; it also brings the editor
        # forward, which the closing menu left behind.
        box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width - 12, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the keyboard in the tags field", lambda: a.focused(field), WINDOW)
        # Each tag ends with a blank, which cuts it into a chip of its own.
        for ch in "work home ":
            pyatspi.Registry.generateKeyboardEvent(ord(ch), None, pyatspi.KEY_SYM)
        a.wait("the tags field reading 'work,home'", lambda: a.text_of(field) == "work,home", WINDOW)
        self.shot("mail-rule-tags")
        self.press(editor, "push button", "Cancel")
        a.wait_gone(editor, "the mail rule editor", WINDOW)

    def add_recipient_to_contacts(self):
        a = self.a
        self.step("the recipient's address menu: Add to contacts opens the contact editor on Anna Journey with "
                  "her address, and OK keeps her among the contacts")
        # The To row may cut the name short ("Anna Jour…"); its start is always shown.
        recipient = self.control(self.main, "push button", pattern=CONTACT[:9])
        a.press(recipient)
        self.choose_in_popup("address menu of the recipient", "Add to contacts")
        editor = self.window(None, CONTACT)
        mail = self.control(editor, "text", "E-mail")
        self.expect(a.text_of(mail).strip() == CONTACT_ADDRESS, "the editor shows %r" % a.text_of(mail))
        self.shot("contact-editor-added")
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the contact editor", WINDOW)

    def contacts(self):
        a = self.a
        self.step("the Contacts button: the groups tree and the contact list; the recipient kept from the "
                  "address menu is listed with her address, and part of her name typed into the search box "
                  "leaves her alone in the list")
        a.press(self.control(self.main, "push button", "Contacts"))
        self.control(self.main, "tree", "Groups")
        a.wait("the kept recipient in the contact list", lambda: self.contact_cell(CONTACT) is not None, SERVER)
        self.expect(CONTACT_ADDRESS in a.name(self.contact_cell(CONTACT)),
                    "the contact list shows %r for the kept recipient" % a.name(self.contact_cell(CONTACT)))
        self.shot("contacts")
        self.contact_references()
        self.quick_add_contact()
        self.card_edit_contact()
        self.contact_editor()
        self.contact_tags()
        self.tag_explorer()
        self.group_editor()
        self.contact_clipboard()
        self.search_contacts()
        self.shot("contacts-search")

    def contact_references(self):
        a = self.a
        self.step("the contact pane's References page: the mail of %s (the account's own address) is found by her "
                  "address; Add opens the link picker, and the packing list picked there is listed at once; the Contact "
                  "page again" % CONTACT)
        self.click(self.contact_cell(CONTACT))
        self.click(self.control(self.main, "check box", "References"))
        references = self.control(self.main, "tree", "References")

        def her_mail():
            t = references.queryTable()
            return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                         if "journey's first mail" in a.name(t.getAccessibleAt(r, c))), None)
        a.wait("the contact's mail among her references", her_mail, SERVER)
        self.press(self.main, "push button", "Add")
        picker = self.window("dialog", "Link to items")
        items = self.control(picker, "tree", "Link to items")
        find = self.control(self.control(picker, "combo box", "Find"), "text")
        a.set_text(find, "packing")
        cell = a.wait("the packing list in the picker", lambda: self.cell_named(items, NOTE), SERVER)
        self.click(cell)
        a.wait("the packing list's row chosen", lambda: a.selected(self.cell_named(items, NOTE)), WINDOW)
        self.press(picker, "push button", "OK")
        a.wait_gone(picker, "the link picker after OK", WINDOW)
        a.wait("the linked packing list among the contact's references",
               lambda: self.cell_named(references, NOTE), WINDOW)
        # The new link reloads the page and searches her mail again; the mail is back once that search reports.
        a.wait("the contact's mail among her references again after the note was linked", her_mail, SERVER)
        self.shot("contact-references")
        self.click(self.control(self.main, "check box", "Contact"))
        a.wait("the contact page back", lambda: a.find(self.main, "tree", "References") is None, WINDOW)

    def quick_add_contact(self):
        """Types a new contact's whole name into the grey row on top of the two-line contact list;
        Enter stores it, split into first and last name, and lists it."""
        a = self.a
        self.step("the contact list's quick-add row: %r typed into its one box and Enter lists the new "
                  "contact" % QUICK_CONTACT)
        self.start_adding_row("Click here to add a new contact", "the quick-add row")
        a.type_keys(QUICK_CONTACT)
        self.shot("contacts-quick-add")
        a.key("Return")
        a.wait("the typed contact in the list", lambda: self.contact_cell(QUICK_CONTACT) is not None, SERVER)
        self.shot("contacts-quick-added")

    def card_edit_contact(self):
        """Clicks the last name on the new contact's card, types another in its place and leaves the
        editor by Tab: the card stores the value, and the list shows the new name."""
        a = self.a
        self.step("the contact's card: the last name's editor clicked, %r typed in its place, Tab stores it and "
                  "the list shows the new name" % CARD_LAST_NAME)
        self.click(self.contact_cell(QUICK_CONTACT))
        old = QUICK_CONTACT.split()[-1]
        edited = QUICK_CONTACT.split()[0] + " " + CARD_LAST_NAME
        a.wait("the new contact's last name on the card",
               lambda: (b := a.find(self.main, "text", "Last name")) is not None and a.text_of(b).strip() == old,
               WINDOW)
        # Keys lost on the way are typed again: the editor's text tells what arrived.
        for attempt in range(3):
            box = a.wait("the last name on the card", lambda: a.find(self.main, "text", "Last name"), WINDOW)
            self.click(box)
            a.wait("the last name's editor focused", lambda: a.focused(box), WINDOW)
            self.keyboard_to_program(box)
            a.key("End")
            for _ in range(len(a.text_of(box))):
                a.key("BackSpace")
            a.type_keys(CARD_LAST_NAME)
            if a.text_of(box).strip() != CARD_LAST_NAME:
                print("the card's editor holds %r: the name is typed again" % a.text_of(box), flush=True)
                continue
            if attempt == 0:
                self.shot("contacts-card-edit")
            self.key_until("Tab", lambda: self.contact_cell(edited) is not None, "the list showing %r" % edited, box)
            return
        raise a.NotFound("the card's edit of the last name never reached the list")

    def contact_editor(self):
        """Insert > New contact opens the contact editor on a new contact; a first and a last name
        typed into the personal page and OK store it, and the contact list shows it."""
        a = self.a
        self.step("Insert > New contact: the contact editor opens on a new contact; %r typed as first and last "
                  "name and OK store it, and the contact list shows it" % EDITOR_CONTACT)
        self.menu("Insert", "New contact")
        editor = self.window(None, "New contact")
        for field, value in zip(("First name", "Last name"), EDITOR_CONTACT.split()):
            self.type_name(self.control(editor, "text", field), value, field.lower())
        self.shot("contact-editor")
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the contact editor", WINDOW)
        a.wait("the new contact in the list", lambda: self.contact_cell(EDITOR_CONTACT) is not None, SERVER)

    def contact_tags(self):
        a = self.a
        self.step("Insert > New contact, then the editor's Add tags: the tag picker's Add... makes the tag %r in the "
                  "tag property box, the picker ticks it, OK puts it on the contact, and the contact list shows "
                  "the contact stored" % TAG)
        self.menu("Insert", "New contact")
        editor = self.window(None, "New contact")
        for field, value in zip(("First name", "Last name"), TAGGED_CONTACT.split()):
            self.type_name(self.control(editor, "text", field), value, field.lower())
        self.press(editor, "push button", "Add tags")
        picker = self.window("dialog", "Tags")
        self.press(picker, "push button", "Add...")
        box = self.window("dialog", "New Tag")
        name = self.control(box, "text", pattern=r"^Name")
        a.set_text(name, TAG)
        a.wait("the tag's name typed", lambda: a.text_of(name) == TAG, WINDOW)
        self.shot("tag-properties")
        self.press(box, "push button", "OK")
        a.wait_gone(box, "the tag property box", WINDOW)
        tags = self.control(picker, "tree", "Tags")
        cell = a.wait("the new tag in the picker", lambda: self.cell_named(tags, TAG), WINDOW)
        if not a.checked(cell):
            a.act(cell, "Toggle", "toggle", "press", "click")
            a.wait("the new tag ticked", lambda: a.checked(self.cell_named(tags, TAG)), WINDOW)
        self.shot("tag-picker")
        self.press(picker, "push button", "OK")
        a.wait_gone(picker, "the tag picker", WINDOW)
        self.control(editor, None, TAG)
        self.shot("contact-editor-tagged")
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the contact editor", WINDOW)
        a.wait("the tagged contact in the list", lambda: self.contact_cell(TAGGED_CONTACT) is not None, SERVER)

    def tag_explorer(self):
        a = self.a
        self.step("Tools > Tag explorer...: the tag explorer lists the tag %r; choosing it lists the tagged "
                  "contact %r; Esc closes it" % (TAG, TAGGED_CONTACT))
        self.menu("Tools", "Tag explorer...")
        explorer = self.window(None, "Tag explorer")
        tags = self.control(explorer, "tree", "Tags")
        cell = a.wait("the tag in the tag explorer", lambda: self.cell_named(tags, TAG), SERVER)
        self.click(cell)
        items = self.control(explorer, "tree", "Items")
        a.wait("the tagged contact listed under its tag", lambda: self.cell_named(items, TAGGED_CONTACT), SERVER)
        self.shot("tag-explorer")
        self.key_to_window(explorer, "Escape")
        a.wait_gone(explorer, "the tag explorer after Esc", WINDOW)

    def type_name(self, box, value, what):
        """Types value into an empty rich-text box; keys lost on the way are typed again, as the
        box's text tells what arrived."""
        a = self.a
        for _ in range(3):
            self.click(box)
            a.wait("the %s's editor focused" % what, lambda: a.focused(box), WINDOW)
            self.keyboard_to_program(box)
            a.type_keys(value)
            if a.text_of(box).strip() == value:
                break
            print("the %s holds %r: typed again" % (what, a.text_of(box)), flush=True)
            a.set_text(box, "")
        self.expect(a.text_of(box).strip() == value, "the %s reads %r" % (what, a.text_of(box)))

    def group_editor(self):
        """The groups tree's last row offers New group: the group editor opens on a new group, a name
        is typed into its name row, the contact typed into the contact editor is chosen on the
        Members page through the contact picker, and OK lists the group in the tree."""
        a = self.a
        self.step("the groups tree's last row, New group: the group editor opens on a new group; %r typed as its "
                  "name, %r chosen as its member in the contact picker, and OK lists the group in the tree"
                  % (GROUP, EDITOR_CONTACT))
        tree = self.control(self.main, "tree", "Groups")
        self.click(self.control(tree, None, pattern=r"New group or account"))
        self.choose_in_popup("menu of the groups tree's last row", "New group")
        editor = self.window(None, "New group")
        # The name row's editor has the keyboard when the window opens; it writes its text into the
        # grid's cell as Tab moves on to the next row.
        fields = self.control(editor, "table", "Fields")
        typed = lambda: a.find(fields, None, label=GROUP)
        for attempt in range(3):
            self.keyboard_to_program(fields)
            if attempt:
                print("the group's name did not reach its row: typed again", flush=True)
                a.key("Up")
                self.xdotool("key", "ctrl+a")
            a.type_keys(GROUP)
            self.xdotool("key", "Tab")
            try:
                a.wait("the typed name in the group's name row", typed, WINDOW / 6)
                break
            except a.NotFound:
                continue
        self.expect(typed() is not None, "the group's name row reads %r" % GROUP)
        self.shot("group-editor")
        # The page buttons are toggles, as the pages' tabs are.
        members_page = self.control(editor, "check box", "Members")
        a.act(members_page, "toggle")
        a.wait("the Members page shown", lambda: a.checked(members_page), WINDOW)
        self.press(editor, "push button", "Select...")
        picker = self.window(None, "Group members")
        search = self.control(picker, "text", "Search")
        self.click(search)
        a.wait("the picker's search box focused", lambda: a.focused(search), WINDOW)
        self.keyboard_to_program(search)
        first = EDITOR_CONTACT.split()[0]
        a.type_keys(first)
        contacts = self.control(picker, "list", "All contacts")
        entry = a.wait("%r alone among all contacts" % first,
                       lambda: (lambda rows: rows[0] if len(rows) == 1 and a.name(rows[0]).startswith(first)
                                else None)(a.find_all(contacts, "list item")), WINDOW)
        self.click(entry)
        a.wait("the contact chosen in the picker", lambda: a.selected(entry), WINDOW)
        self.press(picker, "push button", "->")
        chosen = self.control(picker, "list", "Chosen contacts")
        a.wait("the contact among the chosen", lambda: a.find(chosen, "list item", pattern="^" + first), WINDOW)
        self.shot("contact-picker")
        self.press(picker, "push button", "OK")
        a.wait_gone(picker, "the contact picker", WINDOW)
        a.wait("the member on the group's Members page",
               lambda: a.find(editor, "list item", pattern="^" + first), WINDOW)
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the group editor", WINDOW)
        group = a.wait("the new group in the groups tree", lambda: a.find(tree, None, pattern="^" + GROUP), SERVER)
        # The tree chooses the group the editor stored, and the list shows its member alone.
        a.wait("the new group chosen in the tree", lambda: a.selected(group), SERVER)
        a.wait("the group's member alone in the list",
               lambda: self.contact_cell(EDITOR_CONTACT) is not None and self.contact_rows() == 1, SERVER)
        self.shot("contacts-new-group")
        self.click(self.control(tree, None, pattern=r"^Contacts\b"))
        a.wait("every contact listed again", lambda: self.contact_cell(CONTACT) is not None, SERVER)

    def contact_clipboard(self):
        """Edit > Copy and Edit > Paste on the contact typed into the editor: the paste lists a copy
        whose first name carries the copy mark, since an equal contact is stored; Edit > Delete asks,
        and Yes sends the copy to the trash."""
        a = self.a
        first, last = EDITOR_CONTACT.split()
        copy = "%s (Copy 1) %s" % (first, last)
        self.step("the contact typed into the editor, chosen in the list: Edit > Copy and Edit > Paste list a copy "
                  "named %r; Edit > Delete asks, and Yes takes the copy away" % copy)
        self.click(self.contact_cell(EDITOR_CONTACT))
        a.wait("the contact chosen in the list", lambda: a.selected(self.contact_cell(EDITOR_CONTACT)), WINDOW)
        self.menu("Edit", "Copy")
        self.menu("Edit", "Paste")
        a.wait("the pasted copy in the list", lambda: self.contact_cell(copy), SERVER)
        a.wait("the pasted copy chosen in the list", lambda: a.selected(self.contact_cell(copy)), WINDOW)
        self.expect(self.contact_cell(EDITOR_CONTACT) is not None, "the copied contact stays listed")
        self.shot("contacts-pasted")
        self.menu("Edit", "Delete")

        def question():
            return next((w for w in a.windows(self.app)
                         if a.role(w) in ("alert", "dialog") and a.find(w, "push button", "Yes")), None)
        asked = a.wait("the question before the delete", question, WINDOW)
        self.shot("contacts-delete-question")
        self.press(asked, "push button", "Yes")
        a.wait_gone(asked, "the delete question", WINDOW)
        a.wait("the copy gone from the list", lambda: self.contact_cell(copy) is None, SERVER)
        self.trash_and_back(copy)

    def trash_and_back(self, copy):
        """The deleted copy in the Trash slot, Restore, and the copy back in the contact list; then
        Edit > Delete takes it to the trash again, so the later steps see the list they expect."""
        a = self.a
        self.step("the Trash button: the deleted copy %r is listed there; Restore brings it back into the "
                  "contact list" % copy)
        a.press(self.control(self.main, "push button", "Trash"))
        trash = self.control(self.main, "tree", "Trash")
        cell = a.wait("the deleted copy in the trash", lambda: self.cell_named(trash, copy), SERVER)
        self.click(cell)
        a.wait("the deleted copy chosen in the trash", lambda: a.selected(self.cell_named(trash, copy)), WINDOW)
        self.shot("trash")
        self.press(self.main, "push button", "Restore")
        a.wait("the copy gone from the trash", lambda: self.cell_named(trash, copy) is None, SERVER)
        a.press(self.control(self.main, "push button", "Contacts"))
        cell = a.wait("the restored copy in the contact list", lambda: self.contact_cell(copy), SERVER)
        self.click(cell)
        a.wait("the restored copy chosen in the list", lambda: a.selected(self.contact_cell(copy)), WINDOW)
        self.menu("Edit", "Delete")

        def question():
            return next((w for w in a.windows(self.app)
                         if a.role(w) in ("alert", "dialog") and a.find(w, "push button", "Yes")), None)
        asked = a.wait("the question before the delete", question, WINDOW)
        self.press(asked, "push button", "Yes")
        a.wait_gone(asked, "the delete question", WINDOW)
        a.wait("the copy gone from the list again", lambda: self.contact_cell(copy) is None, SERVER)

    def search_contacts(self):
        """Types part of the contact's name into the contacts' search box and waits until she is the
        only contact listed."""
        a = self.a
        box = self.control(self.main, "text", "Search")
        self.click(box)
        a.wait("the contacts' search box taking the keys", lambda: a.focused(box), WINDOW)
        self.keyboard_to_program(box)
        a.type_keys(CONTACT.split()[-1][:5])
        a.wait("the contact alone in the list after the search",
               lambda: self.contact_cell(CONTACT) is not None and self.contact_rows() == 1, SERVER)
        a.wait("the search's count beside the box", lambda: a.find(self.main, "label", pattern=r"^1 found$"),
               WINDOW)

    def contact_rows(self):
        tree = self.a.find(self.main, "tree", "Contacts")
        return tree.queryTable().nRows if tree is not None else 0

    def contact_cell(self, name):
        """The row of the contact list that begins with name, None while there is none."""
        a = self.a
        tree = a.find(self.main, "tree", "Contacts")
        if tree is None:
            return None
        t = tree.queryTable()
        return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                     if a.name(t.getAccessibleAt(r, c)).startswith(name)), None)

    def contacts_after_restart(self):
        a = self.a
        self.step("Contacts after the restart: the kept recipient is still listed and found by the search box")
        a.press(self.control(self.main, "push button", "Contacts"))
        a.wait("the kept recipient after the restart", lambda: self.contact_cell(CONTACT) is not None, SERVER)
        edited = QUICK_CONTACT.split()[0] + " " + CARD_LAST_NAME
        a.wait("the contact typed into the quick-add row, with the last name the card gave her, after the restart",
               lambda: self.contact_cell(edited) is not None, SERVER)
        self.search_contacts()
        self.shot("contacts-after-restart")

    def group_by_sender(self):
        a = self.a
        self.step("the list's Group by button: grouped by sender, the message stands under its sender's section")
        messages = self.control(self.main, None, "Messages")
        button = self.control(self.main, "push button", "Group by")

        # The button's menu is a window of its own, not a child of the button.
        def popup():
            for w in a.windows(self.app):
                if a.role(w) == "popup menu" or a.find(w, "popup menu"):
                    return w if a.role(w) == "popup menu" else a.find(w, "popup menu")
            return None
        a.press(button)
        menu = a.wait("the Group by menu", popup, WINDOW)
        items = a.wait("the items of the Group by menu", lambda: a.find_all(menu, None, pattern=r"."), WINDOW)
        entries = [i for i in items if a.role(i) in ("menu item", "check menu item")]
        names = [a.normal(a.name(i)) for i in entries]
        if "from" not in names:
            raise a.NotFound("the Group by menu holds %s, not 'From'" % names)
        self.arrow_to(entries, names.index("from"), lambda e: a.focused(e), "menu item 'From'")
        self.key_until("Return", lambda: not a.showing(menu), "the Group by menu closed", entries[0])
        # Section captions are written in capitals, so the sender's cell does not count.
        a.wait("the section of the sender above the message",
               lambda: a.find(messages, None, pattern=r"(?-i:^BOB STONE)"), WINDOW)
        self.expect(a.find(messages, None, pattern=r"journey's first mail") is not None,
                    "grouped by sender, the list no longer shows the delivered message")
        self.shot("mail-grouped-by-sender")

    def click(self, acc):
        """A left click in the middle of a control, as a user picks a row."""
        import pyatspi
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)

    def spam_and_back(self):
        a = self.a
        self.step("Message > Mark as spam moves the message into the Spam folder; Not spam there brings it back "
                  "unread to the Inbox")
        messages = self.control(self.main, None, "Messages")
        folders = self.control(self.main, None, "Folder")
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.click(row)
        a.wait("the delivered message selected", lambda: a.selected(row), WINDOW)
        self.menu("Message", "Mark as spam")
        a.wait("the delivered message gone from the Inbox's list",
               lambda: a.find(messages, None, pattern=r"journey's first mail") is None, WINDOW)
        self.click(self.control(folders, None, pattern=r"^Spam\b"))
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.shot("mail-spam-folder")
        self.click(row)
        a.wait("the message selected in the Spam folder", lambda: a.selected(row), WINDOW)
        self.menu("Message", "Not spam")
        a.wait("the message gone from the Spam folder",
               lambda: a.find(messages, None, pattern=r"journey's first mail") is None, WINDOW)
        # Not spam hands the message back as new mail, so the Mail button counts it again.
        a.wait("the Mail button saying 1 unread after Not spam",
               lambda: re.search(r"(^|\D)1 unread", self.unread()), WINDOW)
        self.click(self.control(folders, None, pattern=r"^Inbox\b"))
        self.control(messages, None, pattern=r"journey's first mail")

    def received_mail(self, what, before):
        """Waits for a message at the SMTP peer that was not there before (a set of its file names)
        and returns it as Python's e-mail module reads it."""
        def received():
            # The peer writes the envelope's .json after the message's .eml: then the .eml is whole.
            for name in sorted(set(os.listdir(self.s.sent_folder)) - before):
                if name.endswith(".json"):
                    with open(os.path.join(self.s.sent_folder, name[:-5] + ".eml"), "rb") as f:
                        return f.read()
            return None
        mail = self.a.wait(what + " at the SMTP server", received, SERVER)
        import email
        import email.policy
        return email.message_from_bytes(mail, policy=email.policy.default)

    def reply_and_send(self):
        a = self.a
        self.step("Message > Reply: the composer opens on the message with its quote; the typed answer leaves "
                  "through the SMTP server as a reply to it")
        messages = self.control(self.main, None, "Messages")
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.click(row)
        a.wait("the delivered message selected", lambda: a.selected(row), WINDOW)
        before = set(os.listdir(self.s.sent_folder))
        self.menu("Message", "Reply")
        composer = self.window(None, pattern=r"^Re: The journey's first mail")
        body = self.control(composer, "text", "Message text")
        a.wait("the quote of the message in the reply's body",
               lambda: "Hello Anna, this came through the server." in a.text_of(body), WINDOW)
        a.insert_text(body, 0, "Thank you, Bob.")
        a.wait("the typed answer in the body", lambda: a.text_of(body).startswith("Thank you, Bob."), WINDOW)
        self.shot("composer-reply")
        self.press(composer, "push button", "Send")
        a.wait_gone(composer, "the composer after Send", WINDOW)
        parsed = self.received_mail("the reply", before)
        self.expect(parsed["In-Reply-To"] == "<journey-1@example.org>",
                    "the reply's In-Reply-To is %r" % parsed["In-Reply-To"])
        self.expect("bob@example.org" in str(parsed["To"]), "the reply went to %r" % parsed["To"])
        text = parsed.get_body(preferencelist=("plain", "html")).get_content()
        self.expect("Thank you, Bob." in text and "this came through the server" in text,
                    "the reply's body reads %r" % text[:300])

    def quick_reply_and_follow_up(self):
        a = self.a
        self.step("The quick reply under the preview: an answer typed for the focused message leaves through the "
                  "SMTP server as a reply to it without the composer's window; Message > Follow-up > Next week "
                  "flags the message and the banner over the preview tells the follow-up's dates")
        messages = self.control(self.main, None, "Messages")
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.click(row)
        a.wait("the delivered message selected", lambda: a.selected(row), WINDOW)
        panel = self.control(self.main, None, "Quick reply")
        box = self.control(panel, "text", "Write a quick reply...")
        before = set(os.listdir(self.s.sent_folder))
        a.insert_text(box, 0, "See you on Monday.")
        a.wait("the quick answer typed", lambda: "See you on Monday." in a.text_of(box), WINDOW)
        self.shot("quick-reply")
        self.press(panel, "push button", "Send")
        parsed = self.received_mail("the quick reply", before)
        self.expect(parsed["In-Reply-To"] == "<journey-1@example.org>",
                    "the quick reply's In-Reply-To is %r" % parsed["In-Reply-To"])
        text = parsed.get_body(preferencelist=("plain", "html")).get_content()
        self.expect("See you on Monday." in text, "the quick reply's body reads %r" % text[:300])
        a.wait("the quick reply emptied after sending", lambda: "See you on Monday." not in a.text_of(box), WINDOW)
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.click(row)
        a.wait("the message selected again", lambda: a.selected(row), WINDOW)
        self.menu("Message", "Follow-up", "Next week")
        banner = self.control(self.main, "label", pattern=r"^Follow up\.")
        self.expect("Due" in a.name(banner), "the follow-up banner reads %r" % a.name(banner))
        self.shot("follow-up-banner")

    def key_to_window(self, window, keysym):
        """A key for one window of the program: without a window manager a window that opens over
        another does not always get the X keyboard focus, so the window named as the accessible
        one is given it first, as a window manager would."""
        found = self.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name",
                             "^%s$" % re.escape(self.a.name(window)))
        # Several X windows may carry the name; the one made last (the highest id of the
        # program's connection) is the window that just opened.
        ids = sorted(found.split(), key=int)
        if ids:
            self.xdotool("windowfocus", "--sync", ids[-1])
        self.a.key(keysym)

    def message_window(self):
        a = self.a
        self.step("Message > Open: the message in a window of its own with its text; View > Message source shows "
                  "the raw message, Esc closes it; the window's quick reply answers it through the SMTP server; "
                  "File > Close closes the message window")
        messages = self.control(self.main, None, "Messages")
        row = self.control(messages, None, pattern=r"journey's first mail")
        self.click(row)
        a.wait("the delivered message selected", lambda: a.selected(row), WINDOW)
        self.menu("Message", "Open")
        window = self.window(None, pattern=r"^The journey's first mail")
        # A read-only text reads as a label to a screen reader.
        text = self.control(window, "label", "Message text")
        a.wait("the message's text in its window", lambda: "this came through the server" in a.text_of(text), WINDOW)
        self.shot("message-window")
        self.menu("View", "Message source", window=window)
        source = self.window(None, "Message source")
        memo = self.control(source, "text")
        a.wait("the raw message in the source window", lambda: "journey-1@example.org" in a.text_of(memo), WINDOW)
        self.shot("message-source")
        a.grab_focus(memo)
        a.wait("the keyboard focus in the source window", lambda: a.focused(memo), WINDOW)
        self.key_to_window(source, "Escape")
        a.wait_gone(source, "the source window after Esc", WINDOW)
        panel = self.control(window, None, "Quick reply")
        box = self.control(panel, "text", "Write a quick reply...")
        before = set(os.listdir(self.s.sent_folder))
        a.insert_text(box, 0, "Noted, thanks.")
        a.wait("the quick answer typed in the message window", lambda: "Noted, thanks." in a.text_of(box), WINDOW)
        self.shot("message-window-quick-reply")
        self.press(panel, "push button", "Send")
        parsed = self.received_mail("the message window's quick reply", before)
        self.expect(parsed["In-Reply-To"] == "<journey-1@example.org>",
                    "the message window's quick reply has In-Reply-To %r" % parsed["In-Reply-To"])
        text = parsed.get_body(preferencelist=("plain", "html")).get_content()
        self.expect("Noted, thanks." in text, "the message window's quick reply reads %r" % text[:300])
        a.wait("the message window's quick reply emptied after sending",
               lambda: "Noted, thanks." not in a.text_of(box), WINDOW)
        self.menu("File", "Close", window=window)
        a.wait_gone(window, "the message window after File > Close", WINDOW)

    def new_message_by_keyboard(self):
        a = self.a
        self.step("New message: the address typed into To, Tab to the subject, Tab into the body and the text "
                  "typed there; Send delivers it to the SMTP server as written")
        before = set(os.listdir(self.s.sent_folder))
        self.press(self.main, "push button", "New message")
        composer = self.window(None, pattern=r"^New message")
        to = self.control(composer, "text", "To")
        a.wait("the keyboard focus in the To field", lambda: a.focused(to), WINDOW)
        a.type_keys("cleo@example.org")
        subject = self.control(composer, "text", "Subject")
        # Tab walks past the Cc and Bcc buttons beside the field to the subject.
        for _ in range(4):
            a.key("Tab")
            try:
                a.wait("the keyboard focus past the To field", lambda: not a.focused(to), WINDOW)
                a.wait("the keyboard focus in the subject", lambda: a.focused(subject), 2)
                break
            except a.NotFound:
                to = next(c for c in a.find_all(composer) if a.focused(c))
        a.wait("the keyboard focus in the subject", lambda: a.focused(subject), WINDOW)
        a.type_keys("Tickets")
        a.key("Tab")
        a.wait("the subject left for the body", lambda: not a.focused(subject), WINDOW)
        a.type_keys("Two tickets are booked.")
        self.step("Insert > Insert table: the table box opens; OK puts a table of three rows and three columns "
                  "into the body. Edit > Select all, then Format > Bold makes the whole text bold")
        self.menu("Insert", "Insert table", window=composer)
        table = self.window("dialog", "Insert table")
        self.shot("composer-insert-table")
        self.press(table, "push button", "OK")
        a.wait_gone(table, "the table box after OK", WINDOW)
        self.menu("Edit", "Select all", window=composer)
        self.menu("Format", "Bold", window=composer)
        self.shot("composer-new-message")
        self.press(composer, "push button", "Send")
        parsed = self.received_mail("the new message", before)
        self.expect(parsed["Subject"] == "Tickets", "the new message's subject is %r" % parsed["Subject"])
        text = parsed.get_body(preferencelist=("plain", "html")).get_content()
        self.expect("Two tickets are booked." in text, "the new message's body reads %r" % text[:300])
        html = parsed.get_body(preferencelist=("html",))
        # Long HTML lines are folded at blanks on the way out.
        html = re.sub(r"\s+", " ", html.get_content()) if html else ""
        self.expect(html.lower().count("<td") == 9, "the new message's table has %d cells" % html.lower().count("<td"))
        self.expect(re.search(r"<b>[^<]*Two tickets are booked\.", html) is not None or
                    "font-weight: bold" in html.lower(),
                    "the new message's text is not bold: %r" % html[:600])

    def canned_response(self):
        a = self.a
        self.step("Canned responses: Insert > Canned responses > Manage canned responses... opens their dialog; Add "
                  "starts a response whose text is typed into its editor, OK stores it; the menu then offers it, "
                  "it goes into a new message of the highest priority, which the SMTP server receives with it")
        before = set(os.listdir(self.s.sent_folder))
        self.press(self.main, "push button", "New message")
        composer = self.window(None, pattern=r"^New message")
        to = self.control(composer, "text", "To")
        a.wait("the keyboard focus in the To field", lambda: a.focused(to), WINDOW)
        a.type_keys("dora@example.org")
        self.type_into(composer, "text", "Subject", "Your order")
        self.menu("Insert", "Canned responses", "Manage canned responses...", window=composer)
        dialog = self.window("dialog", "Canned responses")
        self.press(dialog, "push button", "Add")
        responses = self.control(dialog, "list", "Responses")
        a.wait("the new response's row", lambda: a.find(responses, None, pattern=r"^New note$"), WINDOW)
        # Add hands the keyboard to the response's editor; the user types once its caret shows,
        # which switches its format bar on.
        bold = self.control(dialog, "check box", "Bold")
        a.wait("the response editor's format bar switched on", lambda: a.enabled(bold), WINDOW)
        a.type_keys("Thank you for your order.")
        a.wait("the response's row named after its text",
               lambda: a.find(responses, None, pattern=r"^Thank you for your order\.$"), WINDOW)
        self.shot("canned-responses")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the canned responses dialog", WINDOW)
        self.menu("Insert", "Canned responses", "Thank you for your order.", window=composer)
        self.menu("Tools", "Priority", "Highest", window=composer)
        self.shot("composer-canned-response")
        self.press(composer, "push button", "Send")
        parsed = self.received_mail("the message with the canned response", before)
        text = parsed.get_body(preferencelist=("plain", "html")).get_content()
        self.expect("Thank you for your order." in text, "the canned response is not in the body: %r" % text[:300])
        self.expect(str(parsed.get("X-Priority", "")).startswith("1"),
                    "the message's priority header reads %r" % parsed.get("X-Priority"))

    def find_and_delete(self):
        a = self.a
        self.step("the find box: a query with NOT lists the message and counts it, a query without hits says so; "
                  "Message > Delete moves the message out of the Inbox")
        messages = self.control(self.main, None, "Messages")
        box = self.control(self.main, "text", "Search")
        a.set_text(box, "journey NOT paid")
        a.wait("the find box's count saying 1 found",
               lambda: a.find(self.main, "label", pattern=r"^1 found$"), WINDOW)
        self.expect(a.find(messages, None, pattern=r"journey's first mail") is not None,
                    "the query 'journey NOT paid' hides the delivered message")
        a.set_text(box, "no such words anywhere")
        a.wait("the find box saying Not found", lambda: a.find(self.main, "label", pattern=r"^Not found$"), WINDOW)
        a.wait("the list without the delivered message while nothing matches",
               lambda: a.find(messages, None, pattern=r"journey's first mail") is None, WINDOW)
        self.shot("mail-find-no-hits")
        a.set_text(box, "")
        row = a.wait("the delivered message listed again once the box is empty",
                     lambda: a.find(messages, None, pattern=r"journey's first mail"), WINDOW)
        # A click on the message, as a user picks what to delete: the list takes the keyboard.
        import pyatspi
        box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the delivered message selected", lambda: a.selected(row), WINDOW)
        self.menu("Message", "Delete")
        # Outside Deleted Items a Delete asks nothing: the message moves there and leaves the list.
        a.wait("the delivered message gone from the Inbox's list",
               lambda: a.find(messages, None, pattern=r"journey's first mail") is None, WINDOW)
        self.shot("mail-deleted")

    def attachment_manager(self):
        a = self.a
        self.step("Tools > Attachments manager...: both tabs with their lists, then closed")
        self.menu("Tools", "Attachments manager...")
        manager = self.window(None, "Attachment manager")
        tabs = {}
        for label in ("Items", "Attachments"):
            tabs[label] = self.control(manager, "page tab", label)
        self.control(manager, "tree", "Items with attachments")
        self.shot("attachment-manager-items")
        a.press(tabs["Attachments"])
        # The list of the second tab shows only once that tab is chosen.
        self.control(manager, "tree", "All attachments")
        self.shot("attachment-manager-files")
        # Escape closes the window, as its users close it from the keyboard: once the keys reach it.
        a.wait("the keyboard focus in the attachment manager",
               lambda: a.active(manager) or any(a.focused(c) for c in a.find_all(manager)), WINDOW)
        a.key("Escape")
        a.wait_gone(manager, "the attachment manager", WINDOW)

    def key_manager(self):
        a = self.a
        self.step("Tools > PGP key management...: the key manager is a window of its own, named by its title; "
                  "File > Close closes it")
        self.menu("Tools", "PGP key management...")
        manager = self.window("frame", "OpenPGP Key Manager")
        self.control(manager, "menu bar")
        self.shot("key-manager")
        self.menu("File", "Close", window=manager)
        a.wait_gone(manager, "the key manager", WINDOW)

    def calendar(self):
        a = self.a
        self.step("the Calendar button: the day, week, month and year views by their buttons; an iCalendar file "
                  "imported from the File menu shows its event in the month view")
        a.press(self.control(self.main, "push button", "Calendar"))
        self.control(self.main, None, "Day view")
        for button, view in (("Week", "Week view"), ("Year", "Year view"), ("Day", "Day view"),
                             ("Month", "Month view")):
            a.act(self.control(self.main, None, button), "press", "toggle", "click")
            self.control(self.main, None, view)
        self.shot("calendar-month")
        # An event of today, so the month view the calendar shows holds it.
        day = time.strftime("%Y%m%d")
        ics = os.path.join(self.s.data_folder, "journey-event.ics")
        with open(ics, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//journey//EN\nBEGIN:VEVENT\n"
                    "UID:journey-event-1\nDTSTAMP:%sT080000Z\nDTSTART:%sT100000\nDTEND:%sT110000\n"
                    "SUMMARY:Journey planning meeting\nEND:VEVENT\nEND:VCALENDAR\n" % (day, day, day))
        self.import_ical("Calendar", ics, "calendar-import")
        month = self.control(self.main, None, "Month view")
        a.wait("the imported event in the month view", lambda: "Journey planning meeting" in a.description(month),
               SERVER)
        self.shot("calendar-imported")

        self.step("Insert > New event: the event editor opens on a new event starting within the next ten minutes; "
                  "a title typed and OK store it, and the month view shows it")
        self.menu("Insert", "New event")
        editor = self.window(None, "New event")
        title = self.control(self.control(editor, None, "Title"), "text")
        a.insert_text(title, 0, "Journey review")
        a.wait("the event's title typed", lambda: "Journey review" in a.text_of(title), WINDOW)
        # A place: the map button beside it comes on once there is one.
        place = self.control(editor, "combo box", "Location")
        a.insert_text(a.find(place, "text") or place, 0, "Harbour office")
        a.wait("the map button enabled by the place",
               lambda: a.enabled(self.control(editor, "push button", "Show on the map")), WINDOW)
        self.shot("event-editor")
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the event editor", WINDOW)
        # The new event starts at the next ten minutes; only a few minutes before a month's end does
        # that fall outside the month on screen.
        if time.strftime("%Y%m") == time.strftime("%Y%m", time.localtime(time.time() + 15 * 60)):
            a.wait("the new event in the month view", lambda: "Journey review" in a.description(month), SERVER)

        self.step("the month view's item menu: New event opens the event editor on an all-day event of the "
                  "clicked day; a title typed and OK store it, and the month view shows it")
        import pyatspi
        box = month.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

        def item_menu():
            for w in a.windows(self.app):
                if a.role(w) == "popup menu" and a.showing(w):
                    return w
                inner = a.find(w, "popup menu")
                if inner is not None and a.showing(inner):
                    return inner
            return None
        # A click on an event brings the event's own menu; the events of other steps may fill any
        # day, so the clicks go to the lower parts of a few days until one is free of events.
        tried = []
        for fx, fy in ((0.5, 0.5), (0.1, 0.95), (0.9, 0.95), (0.1, 0.6), (0.9, 0.6), (0.5, 0.95)):
            pyatspi.Registry.generateMouseEvent(box.x + int(box.width * fx), box.y + int(box.height * fy),
                                                pyatspi.MOUSE_B3C)
            menu = a.wait("the month view's item menu", item_menu, WINDOW)
            entries = a.wait("the items of the item menu", lambda: a.find_all(menu, "menu item"), WINDOW)
            names = [a.normal(a.name(e)) for e in entries]
            if a.normal("New event") in names:
                break
            tried.append(names)
            a.key("Escape")
            a.wait("the item menu closed", lambda: not a.showing(menu), WINDOW)
        else:
            raise a.NotFound("every day clicked held an event: the menus held %s, not 'New event'" % tried)
        self.shot("calendar-item-menu")
        self.arrow_to(entries, names.index(a.normal("New event")), lambda e: a.focused(e), "menu item 'New event'")
        self.key_until("Return", lambda: not a.showing(menu), "the item menu closed", entries[0])
        editor = self.window(None, "New event")
        self.control(editor, "check box", "All day")
        title = self.control(self.control(editor, None, "Title"), "text")
        a.insert_text(title, 0, "Journey offsite")
        a.wait("the event's title typed", lambda: "Journey offsite" in a.text_of(title), WINDOW)
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the event editor", WINDOW)
        a.wait("the all-day event in the month view", lambda: "Journey offsite" in a.description(month), SERVER)
        self.shot("calendar-new-all-day")

    def print_events(self):
        a = self.a
        self.step("File > Print in the calendar: the print dialog offers the styles and the range of the view "
                  "shown; Preview opens the print preview of the events, and Close closes it")
        a.press(self.control(self.main, "push button", "Calendar"))
        self.control(self.main, None, pattern=r"(Day|Week|Month|Year) view")
        self.menu("File", "Print")
        dialog = self.window("dialog", "Print")
        for style in ("Day", "Week", "Month", "Year"):
            self.control(dialog, "radio button", style)
        self.control(dialog, "check box", "Print to file")
        self.shot("print-events-dialog")
        self.press(dialog, "push button", "Preview")
        a.wait_gone(dialog, "the print dialog", WINDOW)
        preview = self.window(None, "Print preview")
        self.control(preview, None, "Page")
        self.shot("print-events-preview")
        self.press(preview, None, "Close")
        a.wait_gone(preview, "the print preview", WINDOW)

    def calendar_pane(self):
        a = self.a
        import pyatspi
        self.step("the calendars list beside the views: unticking the calendar hides its events from the month "
                  "view and ticking it shows them again; New calendar... from the list's add row adds one; the "
                  "month calendar below steps to the next month and the views follow")
        month = self.control(self.main, None, "Month view")
        calendars = self.control(self.main, "tree", "Calendar")

        def cells():
            t = calendars.queryTable()
            return [t.getAccessibleAt(r, 0) for r in range(t.nRows)]

        def named(label):
            return next((c for c in cells() if a.name(c) == label), None)

        def click_box(cell):
            # The box stands at the start of the row's last line (rows may be taller than a line).
            box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + 10, box.y + box.height - 11, pyatspi.MOUSE_B1C)

        # The new event went into the calendar the list starts on: the default one.
        default = a.wait("the default calendar in the list", lambda: named("Calendar 1"), WINDOW)
        if not a.checked(default):
            raise Fault("the default calendar is not ticked: the list holds %s" % [
                (a.name(c), a.checked(c)) for c in cells()])
        click_box(default)
        a.wait("the calendar unticked", lambda: not a.checked(named("Calendar 1")), WINDOW)
        a.wait("the unticked calendar's events gone from the month view",
               lambda: "Journey review" not in a.description(month), SERVER)
        self.shot("calendar-pane-unticked")
        click_box(named("Calendar 1"))
        a.wait("the calendar ticked again", lambda: a.checked(named("Calendar 1")), WINDOW)
        a.wait("the ticked calendar's events back in the month view",
               lambda: "Journey review" in a.description(month), SERVER)

        shown = len(cells())
        add = a.wait("the list's add row", lambda: next((c for c in cells() if "New calendar" in a.name(c)), None),
                     WINDOW)
        box = add.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 3, box.y + box.height // 2, pyatspi.MOUSE_B1C)

        def add_menu():
            for w in a.windows(self.app):
                for menu in [w] + a.find_all(w, "popup menu"):
                    if a.role(menu) == "popup menu" and a.showing(menu) and \
                            a.find(menu, "menu item", "New calendar..."):
                        return menu
            return None
        menu = a.wait("the add row's menu", add_menu, WINDOW)
        entries = a.wait("the entries of the add row's menu", lambda: a.find_all(menu, "menu item"), WINDOW)
        names = [a.normal(a.name(e)) for e in entries]
        self.shot("calendar-pane-add-menu")
        self.arrow_to(entries, names.index(a.normal("New calendar...")), lambda e: a.focused(e),
                      "menu item 'New calendar...'")
        self.key_until("Return", lambda: not a.showing(menu), "the add row's menu closed", entries[0])
        properties = self.window("dialog")
        name = self.control(properties, "text")
        a.set_text(name, "Journey trips")
        a.wait("the new calendar's name typed", lambda: a.text_of(name) == "Journey trips", WINDOW)
        self.press(properties, "push button", "OK")
        a.wait_gone(properties, "the calendar's properties", WINDOW)
        a.wait("the new calendar listed and ticked", lambda: named("Journey trips") is not None and
               a.checked(named("Journey trips")) and len(cells()) == shown + 1, SERVER)
        self.shot("calendar-pane-new-calendar")

        # The month calendar's own buttons lie in the left pane, beside the list.
        edge = calendars.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        nexts = a.wait("the month calendar's next-month button", lambda: [
            b for b in a.find_all(self.main, "push button", "Next month")
            if b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x < edge.x + edge.width], WINDOW)
        first_day = time.localtime()
        year, mon = (first_day.tm_year + 1, 1) if first_day.tm_mon == 12 else (first_day.tm_year, first_day.tm_mon + 1)
        title = "%s  %d" % (time.strftime("%B", time.struct_time((year, mon, 1, 0, 0, 0, 0, 1, -1))), year)
        a.press(nexts[0])
        a.wait("the month calendar on %s" % title, lambda: a.find(self.main, None, title) is not None, WINDOW)
        # The next month's view starts with the last days of this one: only in the month's last week
        # may today still show there.
        last_week = time.localtime(time.time() + 7 * 86400).tm_mon != first_day.tm_mon
        if not last_week:
            a.wait("the month view off this month's events", lambda: "Journey review" not in a.description(month),
                   SERVER)
        self.shot("calendar-pane-next-month")
        previous = next(b for b in a.find_all(self.main, "push button", "Previous month")
                        if b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x < edge.x + edge.width)
        a.press(previous)
        a.wait("the month view back on this month's events", lambda: "Journey review" in a.description(month),
               SERVER)

    def calendar_table(self):
        a = self.a
        import pyatspi
        self.step("the Table view: the events in date sections; a new event typed into the row at its top is "
                  "stored and listed under Today")
        a.act(self.control(self.main, None, "Table"), "press", "toggle", "click")
        table = self.control(self.main, "tree", "Table")

        def rows():
            t = table.queryTable()
            return [[a.name(t.getAccessibleAt(r, c)) for c in range(t.nColumns)] for r in range(t.nRows)]

        a.wait("today's events in the table", lambda: any("Journey review" in row for row in rows()), SERVER)
        adding = self.control(self.main, "tree", "Click here to add a new event")

        def prompt_cell():
            t = adding.queryTable()
            for c in range(t.nColumns):
                cell = t.getAccessibleAt(0, c)
                if a.name(cell) == "Click here to add a new event":
                    return cell
            return None
        cell = a.wait("the add-new row's prompt", prompt_cell, WINDOW)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # The new event starts at the next ten minutes after the click; the calendar's clock stands
        # near noon (CALENDAR_CLOCK_OFFSET), so that is today at any hour the journey runs.
        pyatspi.Registry.generateMouseEvent(box.x + 20, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        # Active, the row shows the new event's own (empty) title instead of the prompt, and its
        # title editor has the keyboard. The editor lives inside the row: keys reach it directly.
        a.wait("the add-new row active", lambda: prompt_cell() is None, WINDOW)
        a.type_keys("Journey table entry")
        self.shot("calendar-table-adding")
        a.key("Return")

        def under_today():
            shown = rows()
            names = [" ".join(row) for row in shown]
            entry = next((i for i, n in enumerate(names) if "Journey table entry" in n), None)
            if entry is None:
                return False
            sections = [i for i, row in enumerate(shown) if row and row[0].startswith(("TODAY", "OVERDUE",
                        "TOMORROW", "THIS WEEK", "NEXT WEEK", "LATER", "NEXT MONTH", "COMPLETED"))]
            above = [i for i in sections if i < entry]
            return bool(above) and shown[above[-1]][0].startswith("TODAY")
        a.wait("the typed event stored and listed under Today", under_today, SERVER)
        self.shot("calendar-table")

    def calendar_views(self):
        a = self.a
        import pyatspi
        self.step("the table's filters and saved views: an event given a category from its item menu; View > "
                  "Filter > Categories narrows the table to that category and the customized-view bar shows; the "
                  "view saved under a name comes back from the bar's list after the default view; the preview "
                  "under the table shows the note written in the event's editor, and follows the focus to another "
                  "row and back")
        table = self.control(self.main, "tree", "Table")

        def columns():
            return [a.name(h) for h in a.find_all(table, "table column header")]

        def events():
            """The table's event rows as {title: category}; section rows have no start."""
            heads = columns()
            title, start = heads.index("TITLE"), heads.index("START")
            category = heads.index("CATEGORY") if "CATEGORY" in heads else None
            t = table.queryTable()
            found = {}
            for r in range(t.nRows):
                if a.name(t.getAccessibleAt(r, start)):
                    found[a.name(t.getAccessibleAt(r, title))] = \
                        a.name(t.getAccessibleAt(r, category)) if category is not None else None
            return found

        def cell(title, column):
            heads = columns()
            t = table.queryTable()
            for r in range(t.nRows):
                if a.name(t.getAccessibleAt(r, heads.index("TITLE"))) == title:
                    return t.getAccessibleAt(r, heads.index(column))
            return None

        def listing(wanted):
            return lambda: set(events()) == wanted

        def row_cell(title, column):
            return a.wait("the %s of %r in the table" % (column, title), lambda: cell(title, column), WINDOW)

        def click(acc, button=pyatspi.MOUSE_B1C):
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, button)

        review, planning = "Journey review", "Journey planning meeting"
        a.wait("the journey's events in the table", lambda: {review, planning} <= set(events()), SERVER)
        # A right click focuses the row, and the focused row stays listed whatever the filters: so the
        # event that gets the category is the one the filters are seen on.
        click(row_cell(review, "DURATION"), pyatspi.MOUSE_B3C)
        self.pick(a.wait("the table's item menu", self.popup_menu, WINDOW), "Category", "Business")

        def categorized():
            shown = events()
            return shown if shown.get(review) == "Business" else None
        everything = a.wait("the category in the event's row", categorized, SERVER)
        business = {t for t, c in everything.items() if c == "Business"}
        uncategorized = {t for t, c in everything.items() if not c}
        if len(business) < 2 or not uncategorized:
            raise Fault("the table holds too few events of the category and without one: %s" % everything)

        # "(none)" keeps the events without a category; the category's entry adds its events and the
        # entry of those without one takes them away again.
        self.menu("View", "Filter", "Categories", "(none)")
        a.wait("only the events without a category listed (and the focused one)",
               listing(uncategorized | {review}), SERVER)
        self.menu("View", "Filter", "Categories", "Business")
        a.wait("the Business events listed, too", listing(uncategorized | business), SERVER)
        self.menu("View", "Filter", "Categories", "All categories")
        a.wait("only the Business events listed", listing(business), SERVER)
        a.wait("the customized-view bar naming the categories",
               lambda: a.find(self.main, "label", pattern=r"^Customized view\b.*\bcategories\b"), WINDOW)
        self.shot("calendar-filtered")

        self.press(self.main, "push button", "Save as template")
        dialog = self.window("dialog", "Save as template")
        self.type_into(dialog, "text", "Name", "Journey business")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the view's name question", WINDOW)
        views = self.control(self.main, "combo box", "Saved views")
        # Pinned, the bar stays for the default view, whose list brings the saved one back.
        self.press(self.main, "push button", "Pin the customized-view bar")
        self.choose(views, "(no template)", refilled=True)
        a.wait("every event listed again in the default view", listing(set(everything)), SERVER)
        self.choose(views, "Journey business", refilled=True)
        a.wait("only the Business events listed by the saved view", listing(business), SERVER)
        a.wait("the customized-view bar naming the categories again",
               lambda: a.find(self.main, "label", pattern=r"^Customized view\b.*\bcategories\b"), WINDOW)
        self.shot("calendar-saved-view")
        self.choose(views, "(no template)", refilled=True)
        a.wait("every event listed again in the default view", listing(set(everything)), SERVER)

        # The preview's notes editor lies beside the table, under the page buttons.
        pane = table
        while a.find(pane, "check box", "Notes") is None:
            pane = pane.parent
        notes = self.control(pane, "text")
        note = "Bring the harbour maps"
        click(row_cell(review, "DURATION"), pyatspi.MOUSE_B3C)
        self.pick(a.wait("the table's item menu", self.popup_menu, WINDOW), "Open")
        editor = self.window(None, pattern=r"^Journey review")
        description = self.control(self.control(editor, None, "Description"), "text")
        a.insert_text(description, 0, note)
        a.wait("the note typed into the event's description", lambda: note in a.text_of(description), WINDOW)
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the event editor", WINDOW)
        a.wait("the note in the event's row", lambda: note in a.name(cell(review, "NOTES")), SERVER)
        a.wait("the note in the preview of the focused event", lambda: note in a.text_of(notes), WINDOW)
        self.shot("calendar-preview")
        click(row_cell(planning, "DURATION"))
        a.wait("the other event in the preview", lambda: a.selected(cell(planning, "TITLE")) and
               note not in a.text_of(notes), WINDOW)
        click(row_cell(review, "DURATION"))
        a.wait("the note back in the preview with its event", lambda: a.selected(cell(review, "TITLE")) and
               note in a.text_of(notes), WINDOW)
        # Typed into the preview itself, the note is stored when the focus leaves it for another row.
        more = " and the tide table"
        click(notes)
        a.wait("the caret in the preview's notes", lambda: a.focused(notes), WINDOW)
        self.xdotool("key", "ctrl+End")
        a.type_keys(more)
        a.wait("the addition typed into the preview", lambda: more in a.text_of(notes), WINDOW)
        click(row_cell(planning, "DURATION"))
        a.wait("the addition stored with its event on leaving the notes",
               lambda: note + more in a.name(cell(review, "NOTES")), SERVER)
        click(row_cell(review, "DURATION"))
        a.wait("the stored addition in the preview again", lambda: a.selected(cell(review, "TITLE")) and
               note + more in a.text_of(notes), WINDOW)
        self.shot("calendar-preview-typed")

    def side_bar_agenda(self):
        a = self.a
        import pyatspi
        self.step("the side bar's calendar: View > Side bar: to-dos closes the to-do pane under it; month calendars "
                  "over the agenda of the seven days from today, which lists the coming event; the next month in the side bar's calendar moves the agenda off it and "
                  "the month before brings it back; a letter typed on the event renames it in place")
        # The calendar module shows the side bar's calendar from the start, and under it the to-do
        # pane: closed, the agenda has the side bar's height.
        if a.find(self.main, "tree", "Side bar: to-dos") is not None:
            self.menu("View", "Side bar: to-dos")
            a.wait("the to-do pane closed", lambda: a.find(self.main, "tree", "Side bar: to-dos") is None, WINDOW)
        agenda = self.control(self.main, "tree", "Side bar: calendar")
        review = "Journey review"

        def titles():
            t = agenda.queryTable()
            return [a.name(t.getAccessibleAt(r, 1)) for r in range(t.nRows)]

        a.wait("the coming event in the side bar's agenda", lambda: review in titles(), SERVER)
        self.shot("side-bar-agenda")
        edge = agenda.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

        def side_bar_button(label):
            # The side bar's month calendars stand over its agenda, at the same x.
            def find():
                return next((b for b in a.find_all(self.main, "push button", label)
                             if edge.x <= b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x
                             < edge.x + edge.width), None)
            return a.wait("the side bar's %r button" % label, find, WINDOW)

        # The review starts within minutes of now and lasts a while: late on a month's last day it
        # runs into the next month, whose first week then still lists it, so go one month further.
        steps = 1 if time.strftime("%Y%m") == time.strftime("%Y%m", time.localtime(time.time() + 3 * 3600)) else 2
        for _ in range(steps):
            a.press(side_bar_button("Next month"))
        a.wait("the agenda %d month(s) on, without the event" % steps, lambda: review not in titles(), SERVER)
        for _ in range(steps):
            a.press(side_bar_button("Previous month"))
        # The month buttons land on the month's first day; the keys walk the grid from there to today.
        title = time.strftime("%B  %Y")

        def side_bar_grid():
            return next((g for g in a.find_all(self.main, None, title)
                         if "SetFocus" in a.action_names(g) and
                         edge.x <= g.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x < edge.x + edge.width),
                        None)
        grid = a.wait("the side bar's month grid on %s" % title, side_bar_grid, WINDOW)
        a.grab_focus(grid)
        a.wait("the keyboard in the side bar's month grid", lambda: a.focused(grid), WINDOW)
        days = time.localtime().tm_mday - 1
        for key in ["Down"] * (days // 7) + ["Right"] * (days % 7):
            a.key(key)
        a.wait("the agenda back on today, with the event", lambda: review in titles(), SERVER)

        def title_cell(title):
            t = agenda.queryTable()
            return next((t.getAccessibleAt(r, 1) for r in range(t.nRows) if a.name(t.getAccessibleAt(r, 1)) == title),
                        None)
        box = a.wait("the event's row in the agenda", lambda: title_cell(review), WINDOW).queryComponent() \
            .getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the event's row selected", lambda: a.selected(title_cell(review)), WINDOW)
        renamed = "Journey harbour review"
        # The first letter opens the title's editor in the row and starts the new title.
        a.type_keys(renamed)
        a.key("Return")
        a.wait("the renamed event in the agenda", lambda: renamed in titles() and review not in titles(), SERVER)
        self.shot("side-bar-agenda-renamed")

    def todos(self):
        a = self.a
        import pyatspi
        self.step("the To-dos button: the lists pane and the to-do tree; a to-do typed into the quick-add row is "
                  "stored in the focused list and its check box marks it done")
        a.press(self.control(self.main, "push button", "To-dos"))
        self.control(self.main, "tree", "To-do lists")
        self.start_adding_row("Click here to add a new to-do", "the quick-add row")
        a.type_keys(TODO)
        self.shot("todos-adding")
        a.key("Return")
        cell = a.wait("the new to-do in the tree", lambda: self.todo_cell(TODO), SERVER)
        self.shot("todos-added")
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # A right click focuses the row without the left click that, on a row already selected, opens
        # the title's editor a moment later; Escape closes the rows' menu it brings.
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        menu = a.wait("the rows' menu", self.popup_menu, WINDOW)
        a.key("Escape")
        a.wait("the rows' menu closed", lambda: not a.showing(menu), WINDOW)
        a.wait("the new to-do's row selected", lambda: a.selected(self.todo_cell(TODO)), WINDOW)
        # Space ticks the focused row's box: the to-do is done. The first tick asks once whether a
        # to-do's completion follows its sub-to-dos.
        a.key("space")

        def question():
            return next((w for w in a.windows(self.app)
                         if a.role(w) in ("alert", "dialog") and a.find(w, "push button", "Yes")), None)
        asked = a.wait("the question whether parents follow their sub-to-dos", question, WINDOW)
        self.shot("todos-parent-question")
        self.press(asked, "push button", "Yes")
        a.wait_gone(asked, "the parent-completion question", WINDOW)
        a.wait("the to-do marked done", lambda: a.checked(self.todo_cell(TODO)), SERVER)
        self.shot("todos-done")

    def import_ical(self, module, ics, shot):
        """File > Import > module > iCal: the file named in the source dialog, the second dialog's
        choices taken as they are, and the summary counting the file's one item."""
        a = self.a
        self.menu("File", "Import", module, "iCal (*.ics)...")
        source = self.window("dialog", "Import iCalendar")
        box = self.control(source, "combo box", pattern=r"^Local file")
        field = a.find(box, "text") or box
        a.set_text(field, ics)
        self.press(source, "push button", "OK")
        a.wait_gone(source, "the import's source dialog", WINDOW)
        # The second dialog of the same name: the items of the file, the dates and where they go.
        items = self.window("dialog", "Import iCalendar")
        self.shot(shot)
        self.press(items, "push button", "OK")
        summary = self.window("alert", timeout=SERVER)
        # The message box reaches the bus before its text does.
        said = a.wait("the import's summary text", lambda: a.said(summary).strip(), WINDOW)
        if not re.search(r"\b1\b", said):
            raise Fault("the import's summary says %r, not one item" % said)
        self.press(summary, "push button", "OK")
        a.wait_gone(summary, "the import's summary", WINDOW)

    def today(self):
        a = self.a
        self.step("the Today button: an event imported with its alarm due in a few seconds and a to-do due today "
                  "show in the Today page's calendar and to-do panes; the reminders window pops up at the "
                  "alarm's time without taking the keys, and Dismiss all closes it")
        # One moment for every date, so that the event, the alarm and the due date agree near midnight.
        now = time.time()
        stamp = time.strftime("%Y%m%dT%H%M%S", time.gmtime(now)) + "Z"
        start = time.localtime(now + 90)
        begin = time.strftime("%Y%m%dT%H%M%S", start)
        end = time.strftime("%Y%m%dT%H%M%S", time.localtime(now + 90 + 3600))
        event = os.path.join(self.s.data_folder, "journey-today-event.ics")
        with open(event, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//journey//EN\nBEGIN:VEVENT\n"
                    "UID:journey-today-1\nDTSTAMP:%s\nDTSTART:%s\nDTEND:%s\nSUMMARY:%s\n"
                    "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:%s\nTRIGGER:-PT1M\nEND:VALARM\n"
                    "END:VEVENT\nEND:VCALENDAR\n" % (stamp, begin, end, TODAY_EVENT, TODAY_EVENT))
        due = time.strftime("%Y%m%dT235900", time.localtime(now))
        todo = os.path.join(self.s.data_folder, "journey-today-todo.ics")
        with open(todo, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//journey//EN\nBEGIN:VTODO\n"
                    "UID:journey-today-2\nDTSTAMP:%s\nDUE:%s\nSUMMARY:%s\nEND:VTODO\nEND:VCALENDAR\n"
                    % (stamp, due, TODAY_TODO))
        self.import_ical("Calendar", event, "today-event-import")
        self.import_ical("To-dos", todo, "today-todo-import")

        a.press(self.control(self.main, "push button", "Today"))
        events = self.control(self.main, "tree", "Calendar")
        toDos = self.control(self.main, "tree", "To-dos")

        def cells(tree):
            t = tree.queryTable()
            return [a.name(t.getAccessibleAt(r, c)) for r in range(t.nRows) for c in range(t.nColumns)]
        a.wait("the imported event in the Today calendar pane", lambda: any(TODAY_EVENT in c for c in cells(events)),
               SERVER)
        a.wait("the to-do due today in the Today to-do pane", lambda: any(TODAY_TODO in c for c in cells(toDos)),
               SERVER)
        self.shot("today")

        # The alarm falls due half a minute after the import.
        self.dismiss_reminder(TODAY_EVENT)

    def agenda_row_menu(self, agenda, title):
        """Chooses the row of title in an agenda list with a click, as a user does, then opens the
        row menu with a right click on it."""
        a = self.a
        import pyatspi

        def row():
            t = agenda.queryTable()
            return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                         if title in a.name(t.getAccessibleAt(r, c))), None)
        box = a.wait("the row of %r in %s" % (title, a.name(agenda)), row, SERVER).queryComponent() \
            .getExtents(pyatspi.DESKTOP_COORDS)
        shown = agenda.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if not (shown.y <= box.y + box.height // 2 < shown.y + shown.height):
            raise Fault("the row of %r lies outside the shown part of %s" % (title, a.name(agenda)))
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the row of %r chosen" % title, lambda: a.selected(row()), WINDOW)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        a.wait("the row menu of %r" % title, self.popup_menu, WINDOW)

    def fresh_pdf(self, name):
        """Where a print step writes its PDF, with the file of an earlier run gone."""
        pdf = os.path.join(os.path.abspath(self.screenshots), name)
        if os.path.exists(pdf):
            os.remove(pdf)
        return pdf

    def print_to_named_pdf(self, pdf, shot):
        """Without a printer a print asks for a PDF file: names pdf in the file dialog and returns
        the words of the file written."""
        a = self.a
        files = a.wait("the file dialog", lambda: next(
            (w for w in a.windows(self.app) if a.role(w) == "dialog" and a.find(w, "text", "File name")), None),
            WINDOW)
        self.type_into(files, "text", "File name", pdf)
        self.shot(shot)
        self.press(files, "push button", "Save")
        a.wait_gone(files, "the file dialog", WINDOW)
        a.wait("the printed PDF", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, SERVER)
        return " ".join(subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout.split())

    def today_agenda_print(self):
        a = self.a
        pdf = self.fresh_pdf("today-agenda-print.pdf")
        self.step("the Today page's calendar pane: the event %r chosen with a click; its row menu > Quick print "
                  "writes the PDF the program asks for, which holds the event" % TODAY_EVENT)
        a.press(self.control(self.main, "push button", "Today"))
        self.agenda_row_menu(self.control(self.main, "tree", "Calendar"), TODAY_EVENT)
        self.shot("today-agenda-menu")
        self.choose_in_popup("agenda's row menu", "Quick print")
        text = self.print_to_named_pdf(pdf, "today-agenda-print-file")
        self.expect(TODAY_EVENT in text,
                    "the agenda's quick print holds %r, not the event %r" % (text[:200], TODAY_EVENT))

    def side_bar_agenda_copy(self):
        a = self.a
        self.step("the side bar's agenda beside the to-do window: the event %r chosen with a click; its row menu > "
                  "Copy puts the event's text on the clipboard for other programs" % TODAY_EVENT)
        a.press(self.control(self.main, "push button", "To-dos"))
        agenda = self.control(self.main, "tree", "Side bar: calendar")
        # The to-do pane under the side bar's calendar leaves the agenda a few rows, fewer than the
        # day's events by now; closed, the agenda has the side bar's height. It opens again after.
        to_dos = a.find(self.main, "tree", "Side bar: to-dos") is not None
        if to_dos:
            self.menu("View", "Side bar: to-dos")
            a.wait("the to-do pane closed", lambda: a.find(self.main, "tree", "Side bar: to-dos") is None, WINDOW)
        self.agenda_row_menu(agenda, TODAY_EVENT)
        self.shot("side-bar-agenda-menu")
        self.choose_in_popup("agenda's row menu", "Copy")
        a.wait("the copied event's text on the clipboard", lambda: TODAY_EVENT in self.clipboard(), WINDOW)
        if to_dos:
            self.menu("View", "Side bar: to-dos")
            self.control(self.main, "tree", "Side bar: to-dos")

    def todo_editor(self):
        a = self.a
        import pyatspi
        self.step("Insert > New to-do: the to-do editor opens in a window of its own; a title typed there, "
                  "the reminder ticked and set a day back, and OK store it; the to-do tree shows it and the "
                  "reminders window brings its reminder at once, until Dismiss all")
        self.menu("Insert", "New to-do")
        editor = self.window(None, pattern="New to-do")
        title = self.control(self.control(editor, None, "Title"), "text")
        box = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the to-do's title taking the keys", lambda: a.focused(title), WINDOW)
        self.keyboard_to_program(title)
        a.type_keys(EDITED_TODO)
        a.wait("the to-do's title typed", lambda: a.text_of(title).strip() == EDITED_TODO, WINDOW)
        reminder = self.control(editor, "check box", "Reminder")
        a.act(reminder, "toggle", "press", "click")
        a.wait("the reminder ticked", lambda: a.checked(reminder), WINDOW)
        # A day back: the reminder is due as soon as the to-do is stored, so its window comes now
        # and not in the middle of a later step.
        date = self.control(editor, "spin button", "Reminder")
        shown = a.text_of(date)
        self.click(date)
        a.wait("the reminder's date taking the keys", lambda: a.focused(date), WINDOW)
        self.keyboard_to_program(date)
        a.key("Down")
        a.wait("the reminder's date a day back", lambda: a.text_of(date) != shown, WINDOW)
        self.shot("todo-editor")
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the to-do editor after OK", WINDOW)
        a.wait("the new to-do in the to-do tree", lambda: self.todo_cell(EDITED_TODO), SERVER)
        self.dismiss_reminder(EDITED_TODO)

    def dismiss_reminder(self, title):
        """Waits for the reminders window to list title and closes it with Dismiss all."""
        a = self.a

        def reminders():
            return next((w for w in a.windows(self.app)
                         if re.match(r"^Reminders: \d+$", a.name(w)) and a.find(w, None, pattern=re.escape(title))),
                        None)
        window = a.wait("the reminders window with the reminder of %r" % title, reminders, SERVER)
        self.expect(not a.active(window), "the reminders window took the keys from the main window")
        self.shot("reminder")
        self.press(window, "push button", "Dismiss all")
        a.wait_gone(window, "the reminders window after Dismiss all", WINDOW)
        return window

    def board_card(self, column, title):
        """The card of the board's column that shows title, None while there is none."""
        a = self.a
        tree = a.find(self.main, "tree", column)
        if tree is None:
            return None
        t = tree.queryTable()
        return next((t.getAccessibleAt(r, 0) for r in range(t.nRows) if a.name(t.getAccessibleAt(r, 0)) == title),
                    None)

    def view_mode(self, current, wanted):
        """Picks a view of the to-do window from its view button, which shows the current one."""
        a = self.a
        # The button opens its menu on a press of the mouse.
        self.click(self.control(self.main, "push button", current))
        self.choose_in_popup("view menu", wanted)

    def todo_board(self):
        a = self.a
        import pyatspi
        self.step("the to-do window's view button: the board shows the done to-do under Completed and the new "
                  "one in an open column; its card dragged with the mouse into the other open column stays "
                  "there; Tree view brings the tree back")
        self.view_mode("Tree view", "Board")

        def question():
            return next((w for w in a.windows(self.app)
                         if a.role(w) in ("alert", "dialog") and a.find(w, "push button", "Yes")), None)
        # The first view option asks once whether every list shares the view options: yes.
        first = a.wait("the board or the question about shared view options",
                       lambda: question() or self.board_card("Completed", TODO), SERVER)
        if a.role(first) in ("alert", "dialog"):
            self.shot("todos-view-options-question")
            self.press(first, "push button", "Yes")
            a.wait_gone(first, "the view options question", WINDOW)
        a.wait("the done to-do's card under Completed", lambda: self.board_card("Completed", TODO), SERVER)
        source = a.wait("the new to-do's card", lambda: next(
            (c for c in ("To do", "In progress") if self.board_card(c, EDITED_TODO)), None), SERVER)
        target = "In progress" if source == "To do" else "To do"
        self.shot("todos-board")
        card = self.board_card(source, EDITED_TODO).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        drop = self.control(self.main, "tree", target).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = card.x + card.width // 2, card.y + card.height // 2
        to_x, to_y = drop.x + drop.width // 2, drop.y + drop.height - 30
        pyatspi.Registry.generateMouseEvent(x, y, "b1p")
        # The drag starts after a few pixels and follows the mouse across to the other column.
        for step in range(1, 11):
            pyatspi.Registry.generateMouseEvent(x + (to_x - x) * step // 10, y + (to_y - y) * step // 10, "abs")
        pyatspi.Registry.generateMouseEvent(to_x, to_y, "b1r")
        a.wait("the card under %s" % target, lambda: self.board_card(target, EDITED_TODO), SERVER)
        self.expect(self.board_card(source, EDITED_TODO) is None,
                    "after the drag the card still shows under %s" % source)
        self.shot("todos-board-dragged")
        self.view_mode("Board", "Tree view")
        a.wait("the to-do tree again", lambda: self.todo_cell(EDITED_TODO), SERVER)

    def todo_filters(self):
        a = self.a
        self.step("View > Completed in the to-do window shows the done to-do alone and View > All every to-do; "
                  "Edit > Hide completed items narrows the list and the customized-view bar says why; "
                  "choosing it again brings the done to-do back and the bar goes")
        self.menu("View", "Completed")
        a.wait("the done to-do alone under the completed filter",
               lambda: self.todo_cell(TODO) and not self.todo_cell(EDITED_TODO), SERVER)
        self.shot("todos-completed-filter")
        self.menu("View", "All")
        a.wait("every to-do under the all filter", lambda: self.todo_cell(TODO) and self.todo_cell(EDITED_TODO), SERVER)
        self.menu("Edit", "Hide completed items")
        a.wait("the done to-do hidden", lambda: self.todo_cell(EDITED_TODO) and not self.todo_cell(TODO), SERVER)
        bar = self.control(self.main, "label", pattern=r"^Customized view: completed hidden")
        self.shot("todos-customized-bar")
        self.menu("Edit", "Hide completed items")
        a.wait("the done to-do back", lambda: self.todo_cell(TODO) and self.todo_cell(EDITED_TODO), SERVER)
        a.wait("the customized-view bar gone", lambda: not a.showing(bar), WINDOW)

    def todo_pane(self):
        a = self.a
        import pyatspi
        self.step("View > Side bar: to-dos in the calendar: the to-do pane under the side bar's calendar lists the "
                  "to-dos; a to-do typed into the pane's typing row is stored and gets its row")
        self.menu("View", "Side bar: to-dos")
        pane = self.control(self.main, "tree", "Side bar: to-dos")

        def titles():
            t = pane.queryTable()
            return [a.name(t.getAccessibleAt(r, c)) for r in range(t.nRows) for c in range(t.nColumns)]
        a.wait("the to-dos in the pane", lambda: len([t for t in titles() if t]) > 0, SERVER)
        prompt = "Click here to add a new to-do"
        adding = self.control(self.main, "tree", prompt)
        cell = a.wait("the pane's typing prompt", lambda: self.cell_named(adding, prompt), WINDOW)
        self.shot("todo-pane")
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the pane's typing row active", lambda: self.cell_named(adding, prompt) is None, WINDOW)
        a.type_keys(PANE_TODO)
        a.key("Return")
        a.wait("the new to-do in the pane", lambda: PANE_TODO in titles(), SERVER)
        self.shot("todo-pane-added")

    def notes(self):
        a = self.a
        import pyatspi
        self.step("the Notes button: the notebooks pane, the note tree and the pages; a note typed into the "
                  "quick-add bar gets a second page from the page tabs' menu and text typed into that page")
        a.press(self.control(self.main, "push button", "Notes"))
        self.control(self.main, "tree", "Notebooks")
        adding = self.control(self.main, "tree", "Click here to add a new note")
        cell = a.wait("the quick-add bar's prompt", lambda: self.cell_named(adding, "Click here to add a new note"),
                      WINDOW)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        # Typing, the bar drops its prompt and its title editor takes the keys.
        a.wait("the quick-add bar's title editor",
               lambda: self.cell_named(adding, "Click here to add a new note") is None, WINDOW)
        a.type_keys(NOTE)
        self.shot("notes-adding")
        a.key("Return")
        a.wait("the new note in the tree", lambda: self.note_cell(NOTE), SERVER)
        text = self.control(self.main, "text", "Page text")
        a.wait("the new note's text taking the keys", lambda: a.focused(text), WINDOW)

        tabs = self.control(self.main, None, "Pages")
        box = tabs.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        menu = a.wait("the page tabs' menu", self.popup_menu, WINDOW)
        entries = a.wait("the entries of the page tabs' menu", lambda: self.menu_entries(menu), WINDOW)
        names = [a.normal(a.name(e)) for e in entries]
        if a.normal("Add page") not in names:
            raise a.NotFound("the page tabs' menu holds %s, not 'Add page'" % names)
        self.arrow_to(entries, names.index(a.normal("Add page")), lambda e: a.focused(e), "menu item 'Add page'")
        self.key_until("Return", lambda: not a.showing(menu), "the page tabs' menu closed", entries[0])
        a.wait("the second page's empty text taking the keys",
               lambda: a.focused(text) and a.text_of(text).strip() == "", WINDOW)
        a.type_keys(NOTE_PAGE)
        a.wait("the text typed into the second page", lambda: NOTE_PAGE in a.text_of(text), WINDOW)
        self.shot("notes-second-page")

    def note_editor(self):
        a = self.a
        import pyatspi
        self.step("Insert > New note: the note properties dialog takes a title, then the note opens in a "
                  "window of its own; text typed there and Ctrl+Enter store it, and the note tree shows it")
        self.menu("Insert", "New note")
        dialog = self.window("dialog", "Note properties")
        title = self.control(self.control(dialog, None, "Title"), "text")
        box = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the title taking the keys", lambda: a.focused(title), WINDOW)
        self.keyboard_to_program(title)
        self.xdotool("key", "ctrl+a")
        a.type_keys(EDITED_NOTE)
        a.wait("the note's title typed", lambda: a.text_of(title).strip() == EDITED_NOTE, WINDOW)
        self.shot("note-properties")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the note properties dialog", WINDOW)
        editor = self.window(None, pattern=re.escape(EDITED_NOTE))
        text = self.control(editor, "text", "Page text")
        box = text.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the note window's text taking the keys", lambda: a.focused(text), WINDOW)
        self.keyboard_to_program(text)
        a.type_keys(EDITED_NOTE_TEXT)
        a.wait("the text typed into the note window", lambda: EDITED_NOTE_TEXT in a.text_of(text), WINDOW)
        self.shot("note-editor")
        self.link_to_note(editor, text)
        self.keyboard_to_program(text)
        self.xdotool("key", "ctrl+Return")
        a.wait_gone(editor, "the note window after Ctrl+Enter", WINDOW)
        a.wait("the new note in the note tree", lambda: self.note_cell(EDITED_NOTE), SERVER)

    def link_to_note(self, editor, text):
        a = self.a
        import pyatspi
        self.step("The note window's text menu: Insert link... opens the hyperlink dialog, whose ... button "
                  "opens the link picker; the packing list found by part of its title and OK link it, and the "
                  "hyperlink dialog's OK puts its title into the text")
        box = text.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        self.choose_in_popup("text's menu", "Insert link...")
        dialog = self.window("dialog", "Insert hyperlink")
        self.press(dialog, "push button", "...")
        picker = self.window("dialog", "Link to items")
        items = self.control(picker, "tree", "Link to items")
        a.wait("the picker listing the packing list", lambda: self.cell_named(items, NOTE), SERVER)
        find = self.control(self.control(picker, "combo box", "Find"), "text")
        a.set_text(find, "packing")
        a.wait("only what holds the find text listed",
               lambda: self.cell_named(items, NOTE) is not None and self.cell_named(items, EDITED_NOTE) is None,
               SERVER)
        self.click(self.cell_named(items, NOTE))
        a.wait("the packing list's row chosen", lambda: a.selected(self.cell_named(items, NOTE)), WINDOW)
        self.shot("link-picker")
        self.press(picker, "push button", "OK")
        a.wait_gone(picker, "the link picker after OK", WINDOW)
        link = self.control(dialog, "text", pattern=r"^Items")
        a.wait("the picked note's link in the hyperlink dialog", lambda: a.text_of(link).startswith("qrvl://"),
               WINDOW)
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the hyperlink dialog after OK", WINDOW)
        a.wait("the linked title in the note's text", lambda: NOTE in a.text_of(text), WINDOW)

    def note_commands(self):
        a = self.a
        import pyatspi
        self.step("The note rows' menu: a sub-note added under the packing list through its properties dialog, "
                  "then deleted again after the question")
        cell = a.wait("the packing list's row", lambda: self.note_cell(NOTE), WINDOW)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        menu = a.wait("the note rows' menu", self.popup_menu, WINDOW)
        a.wait("the packing list's row selected", lambda: a.selected(self.note_cell(NOTE)), WINDOW)
        self.shot("notes-rows-menu")
        self.pick(menu, "New sub-item")
        dialog = self.window("dialog", "Note properties")
        title = self.control(self.control(dialog, None, "Title"), "text")
        box = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait("the sub-note's title taking the keys", lambda: a.focused(title), WINDOW)
        self.keyboard_to_program(title)
        self.xdotool("key", "ctrl+a")
        a.type_keys(CHILD_NOTE)
        a.wait("the sub-note's title typed", lambda: a.text_of(title).strip() == CHILD_NOTE, WINDOW)
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the note properties dialog", WINDOW)
        child = a.wait("the sub-note in the note tree", lambda: self.note_cell(CHILD_NOTE), SERVER)
        # The new note is selected, and its empty text takes the keys once the editor has loaded it.
        a.wait("the sub-note selected", lambda: a.selected(self.note_cell(CHILD_NOTE)), WINDOW)
        text = self.control(self.main, "text", "Page text")
        a.wait("the sub-note's empty text taking the keys",
               lambda: a.focused(text) and a.text_of(text).strip() == "", WINDOW)
        self.shot("notes-sub-note")

        box = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        menu = a.wait("the note rows' menu", self.popup_menu, WINDOW)
        a.wait("the sub-note's row selected", lambda: a.selected(self.note_cell(CHILD_NOTE)), WINDOW)
        self.pick(menu, "Delete")

        def question():
            return next((w for w in a.windows(self.app)
                         if a.role(w) in ("alert", "dialog") and a.find(w, "push button", "Yes")), None)
        asked = a.wait("the question whether the note goes", question, WINDOW)
        self.press(asked, "push button", "Yes")
        a.wait_gone(asked, "the delete question", WINDOW)
        a.wait("the sub-note gone from the tree", lambda: self.note_cell(CHILD_NOTE) is None, SERVER)
        self.expect(self.note_cell(NOTE) is not None, "the packing list left the tree with its sub-note")

    def note_search(self):
        a = self.a
        self.step("Finding notes: a word of a page typed into the notes' search box leaves its note alone in the "
                  "tree; the find dialog goes to a word in another note's page; the quick filters' Favourites "
                  "row empties the tree and All brings the notes back; the history's Back button steps back")
        box = self.control(self.main, "text", "Search")
        self.click(box)
        a.wait("the search box taking the keys", lambda: a.focused(box), WINDOW)
        self.keyboard_to_program(box)
        a.type_keys(NOTE_PAGE.split()[-1])
        a.wait("only the note whose page holds the word",
               lambda: self.note_cell(NOTE) is not None and self.note_cell(EDITED_NOTE) is None, SERVER)
        self.shot("notes-search-box")
        self.keyboard_to_program(box)
        self.xdotool("key", "ctrl+a", "BackSpace")
        a.wait("every note back once the search box is empty",
               lambda: self.note_cell(NOTE) is not None and self.note_cell(EDITED_NOTE) is not None, SERVER)

        # The packing list stays chosen; Ctrl+F in its page opens the find dialog.
        a.wait("the packing list still chosen", lambda: a.selected(self.note_cell(NOTE)), WINDOW)
        text = self.control(self.main, "text", "Page text")
        self.click(text)
        a.wait("the page taking the keys", lambda: a.focused(text), WINDOW)
        self.keyboard_to_program(text)
        self.xdotool("key", "ctrl+f")
        dialog = self.window(None, "Find and replace")
        word = EDITED_NOTE_TEXT.split()[-1]
        field = self.control(dialog, "text")
        a.set_text(field, word)
        a.wait("the word in the find dialog", lambda: a.text_of(field) == word, WINDOW)
        a.act(self.control(dialog, "radio button", "All notes"), "toggle", "press", "click")
        self.press(dialog, "push button", "Find next")
        a.wait("the reading list found by the word in its page",
               lambda: self.note_cell(EDITED_NOTE) is not None and a.selected(self.note_cell(EDITED_NOTE)), SERVER)
        self.shot("notes-find-dialog")
        self.press(dialog, "push button", "Cancel")
        a.wait_gone(dialog, "the find dialog", WINDOW)

        filters = self.control(self.main, "tree", "Filters")

        def filter_row(caption):
            t = filters.queryTable()
            return next((t.getAccessibleAt(r, 0) for r in range(t.nRows)
                         if a.name(t.getAccessibleAt(r, 0)).split(" ")[0] == caption), None)
        self.click(a.wait("the quick filters' Favourites row", lambda: filter_row("Favourites"), WINDOW))
        a.wait("no note is a favourite", lambda: self.note_cell(NOTE) is None, SERVER)
        self.shot("notes-quick-filter")
        self.click(a.wait("the quick filters' All row", lambda: filter_row("All"), WINDOW))
        a.wait("all notes in the tree", lambda: self.note_cell(NOTE) is not None, SERVER)

        # Two notes one after the other (a click on a chosen row would rename it), then Back.
        if not a.selected(self.note_cell(EDITED_NOTE)):
            self.click(self.note_cell(EDITED_NOTE))
            a.wait("the reading list chosen", lambda: a.selected(self.note_cell(EDITED_NOTE)), WINDOW)
        self.click(self.note_cell(NOTE))
        a.wait("the packing list chosen", lambda: a.selected(self.note_cell(NOTE)), WINDOW)
        self.press(self.main, "push button", "Back to " + EDITED_NOTE)
        a.wait("Back shows the reading list again", lambda: a.selected(self.note_cell(EDITED_NOTE)), WINDOW)
        self.shot("notes-history-back")

    def global_search(self):
        a = self.a
        word = TODO.split()[-1]
        self.step("Tools > Advanced search...: the word %r typed and Enter lists the to-do %r; Go to item shows "
                  "the to-do chosen in the to-dos; Esc closes the window" % (word, TODO))
        # Go to item must bring the to-dos up from another module.
        a.press(self.control(self.main, "push button", "Notes"))
        a.wait("the to-dos gone from the main window", lambda: a.find(self.main, "tree", "To-dos") is None, WINDOW)
        search, results = self.search_for(word, TODO)
        count = self.control(search, "label", pattern=r"^Items found: \d+$", timeout=SERVER)
        self.expect(a.name(count) != "Items found: 0", "the result count reads %r" % a.name(count))
        self.shot("global-search-results")
        cell = a.find(results, "table cell", TODO)
        self.click(cell)
        a.wait("the to-do's result chosen", lambda: a.selected(a.find(results, "table cell", TODO)), WINDOW)
        self.press(search, "push button", "Go to item")
        a.wait("the to-do chosen in the to-dos after Go to item",
               lambda: self.todo_cell(TODO) is not None and a.selected(self.todo_cell(TODO)), SERVER)
        self.shot("global-search-go-to")
        self.key_to_window(search, "Escape")
        a.wait_gone(search, "the advanced search window after Esc", WINDOW)

    def search_for(self, word, expected):
        """Tools > Advanced search...: word typed and Enter; the window and its results once the row
        named expected is listed and the search is over."""
        a = self.a
        self.menu("Tools", "Advanced search...")
        search = self.window(None, "Advanced search")
        box = self.control(search, "combo box", "Search for:")
        field = a.find(box, "text") or box
        a.set_text(field, word)
        a.wait("the word in the search box", lambda: a.text_of(field) == word, WINDOW)
        self.key_to_window(search, "Return")
        results = self.control(search, "tree", "Results", timeout=SERVER)
        a.wait("%r among the results" % expected, lambda: a.find(results, "table cell", expected), SERVER)
        # The servers' answers may still come in and sort the rows anew.
        a.wait("the search over", lambda: a.enabled(self.control(search, "push button", "Find")), SERVER)
        return search, results

    def quick_print(self):
        a = self.a
        import pyatspi
        pdf = self.fresh_pdf("quick-print.pdf")
        self.step("the to-do's menu > Print: without a printer the program asks for a PDF file, which "
                  "then holds the to-do %r" % TODO)
        a.press(self.control(self.main, "push button", "To-dos"))
        cell = a.wait("the to-do in the tree", lambda: self.todo_cell(TODO), SERVER)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        self.choose_in_popup("rows' menu", "Print")
        text = self.print_to_named_pdf(pdf, "quick-print-file")
        self.expect(TODO in text, "the quick print's PDF holds %r, not the to-do %r" % (text[:200], TODO))
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                        os.path.join(self.screenshots, "journey-quick-print-page")])
        word = TODO.split()[-1]
        self.step("Tools > Advanced search...: the results of %r, Print list...: the printed list of the results "
                  "in the print preview from the results' menu; Esc closes the preview, then the search" % word)
        search, results = self.search_for(word, TODO)
        cell = a.find(results, "table cell", TODO)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B3C)
        self.choose_in_popup("results' menu", "Print list...")
        preview = self.window(None, "Print preview", timeout=SERVER)
        page = self.control(preview, "text", "Page", timeout=SERVER)
        self.expect(a.text_of(page) == "1", "the preview's page box reads %r" % a.text_of(page))
        self.shot("printed-list-preview")
        self.key_to_window(preview, "Escape")
        a.wait_gone(preview, "the print preview after Esc", WINDOW)
        self.key_to_window(search, "Escape")
        a.wait_gone(search, "the advanced search window after Esc", WINDOW)

    def notes_after_restart(self):
        a = self.a
        import pyatspi
        self.step("Notes after the restart: the note is there with the text of its second page")
        a.press(self.control(self.main, "push button", "Notes"))
        cell = a.wait("the stored note after the restart", lambda: self.note_cell(NOTE), SERVER)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        text = self.control(self.main, "text", "Page text")
        # A click that comes while the note is still being loaded into the pages can be lost: the
        # text is clicked again until it takes the keys.
        deadline = time.monotonic() + WINDOW
        while True:
            box = text.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
            try:
                a.wait("the note's text taking the keys", lambda: a.focused(text), 5)
                break
            except a.NotFound:
                if time.monotonic() > deadline:
                    raise
        # Ctrl+Page Down goes to the next page.
        deadline = time.monotonic() + WINDOW
        while NOTE_PAGE not in a.text_of(text):
            if time.monotonic() > deadline:
                raise Fault("the note's pages do not hold %r after the restart: %r" % (NOTE_PAGE, a.text_of(text)))
            self.keyboard_to_program(text)
            self.xdotool("key", "ctrl+Next")
            try:
                a.wait("", lambda: NOTE_PAGE in a.text_of(text), WINDOW / 6)
            except a.NotFound:
                pass
        self.shot("notes-after-restart")
        self.menu("File", "Exit")
        code = self.s.wait_program_end(EXIT)
        if code != 0:
            raise Fault("the program ended with code %d after the restart" % code)

    def cell_named(self, tree, label):
        """The cell of tree whose name is label, None while there is none."""
        a = self.a
        t = tree.queryTable()
        return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                     if a.name(t.getAccessibleAt(r, c)) == label), None)

    def note_cell(self, title):
        """The row of the note tree that shows title, None while there is none."""
        tree = self.a.find(self.main, "tree", "Notes")
        return self.cell_named(tree, title) if tree is not None else None

    def todo_cell(self, title):
        """The title cell of the to-do tree's row that shows title, None while there is none."""
        a = self.a
        tree = a.find(self.main, "tree", "To-dos")
        if tree is None:
            return None
        t = tree.queryTable()
        return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                     if a.name(t.getAccessibleAt(r, c)) == title), None)

    def translation_settings(self):
        """The translation service at the local peer, with the key it asks for; English as the
        target. Written while the program is not running."""
        self.set_setting("WebServices", "TranslationURL", self.s.web_base)
        self.set_setting("WebServices", "TranslationKey", TRANSLATION_KEY)
        self.set_setting("Mail", "TranslationLanguage", "en")

    def translation(self):
        a = self.a
        self.step("a German message delivered after the restart: the service detects its language, the "
                  "translation bar offers German, Translate shows the message in English, and Show the "
                  "original brings the German text back")
        a.press(self.mail_button())
        self.s.deliver(GERMAN_MESSAGE)
        self.menu("Tools", "Send and receive", "All accounts")
        messages = self.control(self.main, None, "Messages")
        row = self.control(messages, None, pattern=r"Treffen morgen", timeout=SERVER)
        self.click(row)
        text = self.control(self.main, "label", "Message text")
        a.wait("the German message in the preview",
               lambda: "Guten Morgen, das Treffen ist morgen." in a.text_of(text), SERVER)
        language = self.control(self.main, "combo box", "This message seems to be written in", timeout=SERVER)
        self.expect(a.normal(a.name(language)).startswith("this message seems"),
                    "the translation bar's language list is named %r" % a.name(language))
        self.shot("translation-offer")
        self.press(self.main, "push button", "Translate")
        a.wait("the message shown in English",
               lambda: "Good morning, the meeting is tomorrow." in a.text_of(text), SERVER)
        self.shot("translation-translated")
        self.press(self.main, "push button", "Show the original")
        a.wait("the German text again",
               lambda: "Guten Morgen, das Treffen ist morgen." in a.text_of(text), WINDOW)

    def restart(self, ca):
        """The program started again on the database it closed: the main window without questions."""
        a = self.a
        self.step("the program started again")
        program = self.s.start_program(ca)
        self.pid = program.pid
        self.app = a.application(program.pid, START)
        self.main = self.window("frame", pattern=r"\.qrvl\b", timeout=START)
        self.shot("restarted")

    def passwords(self):
        a = self.a
        self.step("the Passwords button: the entry cards and the new-entry line above them; a title typed into "
                  "the line and Enter store an entry, listed at once")
        a.press(self.control(self.main, "push button", "Passwords"))
        self.control(self.main, "tree", "Passwords")
        self.start_adding_row("Click here to add a new entry", "the new-entry line")
        a.type_keys(PASSWORD_ENTRY)
        self.shot("passwords-adding")
        a.key("Return")
        a.wait("the new entry in the list", lambda: self.password_cell(PASSWORD_ENTRY), SERVER)
        self.shot("passwords-added")
        self.step("View > Filter > Only entries with attachments: the new entry, which has none, leaves the "
                  "list; View > Filter > Clear filter brings it back")
        self.menu("View", "Filter", "Only entries with attachments")
        a.wait("the entry gone under the attachments filter", lambda: self.password_cell(PASSWORD_ENTRY) is None,
               WINDOW)
        self.shot("passwords-filtered")
        self.menu("View", "Filter", "Clear filter")
        a.wait("the entry back after Clear filter", lambda: self.password_cell(PASSWORD_ENTRY), WINDOW)
        self.password_editor()

    def password_editor(self):
        a = self.a
        self.step("Insert > New password entry: the entry editor opens with a generated password; a title and, "
                  "after Enter, a user name typed into their rows and OK store the entry, listed at once, and its "
                  "pane shows the user name")
        self.menu("Insert", "New password entry")
        editor = self.window(None, "New password entry")
        grid = self.control(editor, "table", "Entry")
        password = a.wait("the password row's value", lambda: self.row_value(grid, "Password"), WINDOW)
        self.expect(len(password) >= 8, "the new entry's password row holds %r, not a generated password" % password)
        self.keyboard_to_program(grid)
        a.type_keys(EDITOR_ENTRY)
        a.wait("the title typed into its row", lambda: self.row_value(grid, "Title") == EDITOR_ENTRY, WINDOW)
        a.key("Return")
        a.type_keys(EDITOR_USER)
        a.wait("the user name typed into its row", lambda: self.row_value(grid, "User name") == EDITOR_USER, WINDOW)
        self.shot("password-editor")
        self.password_group(editor, grid)
        self.press(editor, "push button", "OK")
        a.wait_gone(editor, "the entry editor after OK", WINDOW)
        def card():
            tree = a.find(self.main, "tree", "Passwords")
            if tree is None:
                return None
            t = tree.queryTable()
            return next((t.getAccessibleAt(r, c) for r in range(t.nRows) for c in range(t.nColumns)
                         if a.name(t.getAccessibleAt(r, c)).startswith(EDITOR_ENTRY)), None)
        cell = a.wait("the edited entry in the list", card, SERVER)
        self.expect(EDITOR_USER in a.name(cell), "the entry's card reads %r, without its user name" % a.name(cell))
        self.click(cell)
        a.wait("the entry's user name in its pane",
               lambda: next((t for t in a.find_all(self.main, "text") if a.text_of(t) == EDITOR_USER), None), WINDOW)
        self.shot("password-editor-stored")

    def password_group(self, editor, grid):
        a = self.a
        self.step("the editor's groups button: the membership dialog's Add opens the group dialog; the group named "
                  "there is listed, ticked and OK puts it into the editor's groups row")
        self.press(editor, "push button", "Groups")
        groups = self.window("dialog", "Groups")
        self.press(groups, "push button", "Add")
        dialog = self.window("dialog", "Password group")
        name = self.control(dialog, "text", "Group name")
        self.keyboard_to_program(name)
        a.type_keys(PASSWORD_GROUP)
        a.wait("the group's name typed", lambda: a.text_of(name) == PASSWORD_GROUP, WINDOW)
        self.shot("password-group")
        self.press(dialog, "push button", "OK")
        a.wait_gone(dialog, "the group dialog after OK", WINDOW)
        tree = self.control(groups, "tree", "Groups")

        def tick():
            t = tree.queryTable()
            row = next((r for r in range(t.nRows) for c in range(t.nColumns)
                        if a.name(t.getAccessibleAt(r, c)) == PASSWORD_GROUP), None)
            return t.getAccessibleAt(row, 0) if row is not None else None
        box = a.wait("the new group in the membership dialog", tick, WINDOW)
        self.click(box)
        a.wait("the new group ticked", lambda: a.checked(tick()), WINDOW)
        self.press(groups, "push button", "OK")
        a.wait_gone(groups, "the membership dialog after OK", WINDOW)
        a.wait("the group in the editor's groups row", lambda: self.row_value(grid, "Groups") == PASSWORD_GROUP,
               WINDOW)

    def row_value(self, grid, name):
        """The value cell beside the name cell called name in a two-column grid, as text."""
        a = self.a
        t = grid.queryTable()
        for r in range(t.nRows):
            if a.name(t.getAccessibleAt(r, 0)) == name:
                return a.name(t.getAccessibleAt(r, 1))
        return None

    def start_adding_row(self, prompt, what):
        """Clicks the prompt of a list's row for new items (a one-row tree named by its prompt) and
        waits until the row is in use: it drops its prompt and its title editor takes the keys."""
        a = self.a
        import pyatspi
        adding = self.control(self.main, "tree", prompt)

        def prompt_cell():
            t = adding.queryTable()
            return next((t.getAccessibleAt(0, c) for c in range(t.nColumns)
                         if a.name(t.getAccessibleAt(0, c)) == prompt), None)
        cell = a.wait(what + "'s prompt", prompt_cell, WINDOW)
        box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, pyatspi.MOUSE_B1C)
        a.wait(what + " in use", lambda: prompt_cell() is None, WINDOW)

    def password_cell(self, title, column=None):
        """The cell of the entry list's row whose title is title (in the column whose header is
        column, else the title's own), None while there is none."""
        a = self.a
        tree = a.find(self.main, "tree", "Passwords")
        if tree is None:
            return None
        t = tree.queryTable()
        columns = range(t.nColumns)
        row = next((r for r in range(t.nRows) for c in columns if a.name(t.getAccessibleAt(r, c)) == title), None)
        if row is None:
            return None
        if column is None:
            return next(t.getAccessibleAt(row, c) for c in columns if a.name(t.getAccessibleAt(row, c)) == title)
        wanted = next((c for c in columns if t.getColumnHeader(c) is not None
                       and a.normal(a.name(t.getColumnHeader(c))) == column.lower()), None)
        return t.getAccessibleAt(row, wanted) if wanted is not None else None

    def setting(self, section, key):
        """One value of the settings file as the program last wrote it; None when it has none."""
        path = os.path.join(self.s.data_folder, "QRVL.ini")
        with open(path, encoding="utf-8-sig", errors="surrogateescape") as f:
            lines = [line.rstrip("\r") for line in f.read().split("\n")]
        start = next((i for i, line in enumerate(lines) if line.strip() == "[%s]" % section), None)
        if start is None:
            return None
        for line in lines[start + 1:]:
            if line.startswith("["):
                return None
            name, _, value = line.partition("=")
            if name == key:
                return value
        return None

    def set_setting(self, section, key, value):
        """Writes one value into the settings file while the program is not running, as the
        program's options would."""
        path = os.path.join(self.s.data_folder, "QRVL.ini")
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        start = next((i for i, line in enumerate(lines) if line.strip() == "[%s]" % section), None)
        if start is None:
            lines += ["[%s]" % section, "%s=%s" % (key, value)]
        else:
            end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
            at = next((i for i in range(start + 1, end) if lines[i].split("=", 1)[0] == key), None)
            if at is None:
                lines.insert(start + 1, "%s=%s" % (key, value))
            else:
                lines[at] = "%s=%s" % (key, value)
        with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines))

    def clipboard(self, target=None):
        args = ["xclip", "-selection", "clipboard", "-o"] + (["-t", target] if target else [])
        done = subprocess.run(args, capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=":%d" % self.s.display))
        return done.stdout if done.returncode == 0 else ""

    def passwords_after_restart(self):
        a = self.a
        import pyatspi
        self.step("Passwords after the restart, as a table: the entry is there, its password shown as bullets; "
                  "a double click copies it for another program, marked as a secret, and the clipboard is "
                  "empty again when its time is up")
        a.press(self.control(self.main, "push button", "Passwords"))
        a.wait("the stored entry after the restart", lambda: self.password_cell(PASSWORD_ENTRY), SERVER)
        box = self.control(self.main, "text", "Search")
        self.click(box)
        a.wait("the passwords' search box taking the keys", lambda: a.focused(box), WINDOW)
        self.keyboard_to_program(box)
        a.type_keys(PASSWORD_ENTRY.split()[1][:6])
        a.wait("the search's count beside the box", lambda: a.find(self.main, "label", pattern=r"^1 found$"),
               WINDOW)
        secret = a.wait("the entry's password cell", lambda: self.password_cell(PASSWORD_ENTRY, "Password"), WINDOW)
        self.expect(a.name(secret) == "\u2022" * 8,
                    "the password cell shows %r, not eight bullets" % a.name(secret))
        self.shot("passwords-after-restart")
        place = secret.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(place.x + place.width // 2, place.y + place.height // 2,
                                            pyatspi.MOUSE_B1D)
        copied = a.wait("the password on the clipboard", lambda: self.clipboard().strip() or None, WINDOW)
        self.expect(len(copied) >= 8 and "\u2022" not in copied,
                    "the clipboard holds %d characters, not the generated password" % len(copied))
        self.expect(self.clipboard("x-kde-passwordManagerHint") == "secret",
                    "the copied password is not marked as a secret for clipboard managers")
        a.wait("the clipboard cleared when the countdown ends", lambda: self.clipboard() == "", WINDOW)
        self.shot("passwords-clipboard-cleared")

    def todos_after_restart(self):
        a = self.a
        self.step("To-dos after the restart: the to-do is there, still done")
        a.press(self.control(self.main, "push button", "To-dos"))
        cell = a.wait("the stored to-do after the restart", lambda: self.todo_cell(TODO), SERVER)
        if not a.checked(cell):
            raise Fault("the to-do marked done before the restart shows as not done")
        self.shot("todos-after-restart")

    def statistics(self):
        self.step("File > Database manager...: the stored messages, the delivered one and the five sent")
        counts = self.database_statistics()
        if counts["Mail"] != 6:
            raise Fault("the database manager counts %d messages, not the delivered one, its reply, its two quick "
                        "replies and the two new ones" % counts["Mail"])
        if counts["Contacts"] < 1:
            raise Fault("the database manager counts no contacts: the sample data are missing")
        return counts

    def import_vcards(self, vcf, before):
        a = self.a
        self.step("File > Import > Contacts > vCard: " + os.path.basename(vcf))
        with open(vcf, encoding="utf-8") as f:
            cards = sum(1 for line in f if line.strip().upper() == "BEGIN:VCARD")
        self.menu("File", "Import", "Contacts", "vCard (*.vcf)...")
        files = a.wait("the file dialog", lambda: next(
            (w for w in a.windows(self.app) if a.role(w) == "dialog" and a.find(w, "text", "File name")), None),
            WINDOW)
        self.type_into(files, "text", "File name", vcf)
        self.shot("vcard-file")
        self.press(files, "push button", "Open")
        summary = self.window("alert", timeout=SERVER)
        # The message box reaches the bus before its text does.
        said = a.wait("the import's summary text", lambda: a.said(summary).strip(), WINDOW)
        self.shot("vcard-imported")
        if not re.search(r"\b%d\b" % cards, said):
            raise Fault("the import's summary says %r, not %d contacts" % (said, cards))
        self.press(summary, "push button", "OK")
        a.wait_gone(summary, "the import's summary", WINDOW)
        after = self.database_statistics()
        if after["Contacts"] != before["Contacts"] + cards:
            raise Fault("the database manager counts %d contacts after the import, not %d + %d" %
                             (after["Contacts"], before["Contacts"], cards))

    def exit(self, database):
        self.step("File > Exit, then the database file validated")
        self.menu("File", "Exit")
        code = self.s.wait_program_end(EXIT)
        if code != 0:
            raise Fault("the program ended with code %d" % code)
        checked = subprocess.run(["gfix", "-v", "-full", "-user", "SYSDBA", database], env=self.s.firebird_env(),
                                 capture_output=True, text=True, timeout=300)
        print("gfix -v -full: rc=%d %s%s" % (checked.returncode, checked.stdout, checked.stderr), flush=True)
        if checked.returncode != 0 or checked.stdout.strip() or checked.stderr.strip():
            raise Fault("gfix found the database file unsound")
        with open(os.path.join(self.s.data_folder, "QRVL.ini"), encoding="utf-8", errors="replace") as f:
            if CHOSEN_LANGUAGE_FILE not in f.read():
                raise Fault("the settings do not keep the language chosen at the first start")

    def report(self):
        """What the program shows now, for the reader of a failure."""
        a = self.a
        print("=== the program's windows at the failure", flush=True)
        if self.app is not None:
            for w in a.windows(self.app):
                print("\n".join(a.dump(w)))
        try:
            self.shot("failure")
        except Exception:
            pass


class OutOfTime(Exception):
    pass


def stop_on(signum, frame):
    raise OutOfTime("the journey was stopped by signal %d" % signum)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--screenshots", required=True)
    # Below the test's own time-out, so that the journey still stops what it started.
    parser.add_argument("--budget", type=int, default=780, help="seconds for the whole journey")
    args = parser.parse_args()
    started = time.monotonic()
    signal.signal(signal.SIGTERM, stop_on)
    signal.signal(signal.SIGALRM, stop_on)
    signal.alarm(args.budget)
    for old in glob.glob(os.path.join(args.screenshots, "journey-*.png")):
        os.remove(old)
    vcf = os.path.join(args.source, "tests", "fixtures", "vcard", "import_cards.vcf")
    journey = None
    with world.Session(args.program, args.source) as s:
        try:
            ca, certificate, key = s.make_certificates()
            s.trust_system_wide(ca)
            s.start_mail_peers(certificate, key)
            s.start_web_services_peer()
            s.start_desktop()
            import accessible as a
            a.connect(s.a11y_address)
            languages = os.path.join(os.path.dirname(os.path.abspath(args.program)), "Languages")
            s.prepare_program_folder({CHOSEN_LANGUAGE_FILE: second_language(os.path.join(languages, "English.lng"))})
            os.environ["QRVL_CALENDAR_CLOCK_OFFSET"] = str(CALENDAR_CLOCK_OFFSET)
            program = s.start_program(ca)
            journey = Journey(s, a, args.screenshots)
            database = journey.first_start(program.pid)
            journey.new_account()
            journey.new_mail()
            journey.mail_window()
            journey.rule_with_tags()
            journey.add_recipient_to_contacts()
            journey.group_by_sender()
            journey.spam_and_back()
            journey.reply_and_send()
            journey.quick_reply_and_follow_up()
            journey.message_window()
            journey.new_message_by_keyboard()
            journey.canned_response()
            journey.find_and_delete()
            journey.attachment_manager()
            journey.key_manager()
            journey.calendar()
            journey.print_events()
            journey.calendar_pane()
            journey.calendar_table()
            journey.calendar_views()
            journey.side_bar_agenda()
            journey.todo_pane()
            journey.todos()
            journey.todo_editor()
            journey.todo_board()
            journey.todo_filters()
            journey.notes()
            journey.note_editor()
            journey.note_commands()
            journey.note_search()
            journey.today()
            journey.today_agenda_print()
            journey.side_bar_agenda_copy()
            counts = journey.statistics()
            journey.import_vcards(vcf, counts)
            journey.contacts()
            journey.passwords()
            journey.sync_wizard()
            journey.iphone_pairing()
            journey.iphone_waiting()
            journey.android_pairing()
            journey.android_sync()
            journey.sync_status()
            journey.cloud_sign_in()
            journey.options_window()
            journey.weather_place()
            journey.hot_keys()
            journey.exit(database)
            # The table shows the password column; the copied password's time is short.
            journey.set_setting("Passwords", "VerticalSplit", "0")
            journey.set_setting("Passwords", "ClearCBSecondsAfter", "3")
            journey.translation_settings()
            journey.dictionary_settings()
            journey.cloud_service_settings(certificate, key)
            journey.restart(ca)
            journey.cloud_sync()
            journey.cloud_notes()
            journey.translation()
            journey.spelling_dictionaries()
            journey.todos_after_restart()
            journey.contacts_after_restart()
            journey.passwords_after_restart()
            journey.global_search()
            journey.quick_print()
            journey.notes_after_restart()
            journey.cloud_categories_in_database(database)
            signal.alarm(0)
            if journey.faults:
                raise Fault("the journey ended with faults:\n  " + "\n  ".join(journey.faults))
        except BaseException:
            signal.alarm(0)
            traceback.print_exc()
            if journey is not None:
                try:
                    journey.report()
                except Exception:
                    traceback.print_exc()
            for name in ("qrvl", "dovecot", "smtp", "cloud", "atspi-bus"):
                print("=== the end of the output of %s\n%s" % (name, s.log_of(name)), flush=True)
            # Nothing may cut the clean-up short.
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            return 1
        finally:
            signal.alarm(0)
    print("journey done in %.0f s" % (time.monotonic() - started), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
