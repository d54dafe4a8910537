"""Reaching the program's controls over the accessibility bus, as a screen reader does: by role
and accessible name, waiting for them with a time-out, pressing them through their actions and
typing through the editable-text interface or keyboard events.

Import it only once DISPLAY and DBUS_SESSION_BUS_ADDRESS name the journey's own screen and bus:
the binding connects to the accessibility bus when it loads.
"""
import re
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

# How often a wait looks at the tree again.
POLL = 0.1

# X key symbols of the keys the journey presses.
KEYS = {"Return": 0xFF0D, "Down": 0xFF54, "Up": 0xFF52, "Right": 0xFF53, "Left": 0xFF51, "Escape": 0xFF1B,
        "Tab": 0xFF09, "space": 0x0020, "End": 0xFF57, "BackSpace": 0xFF08}


class NotFound(AssertionError):
    pass


_bus = None


def connect(address):
    """Opens a connection of our own to the accessibility bus at address, for the actions."""
    global _bus
    _bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def normal(text):
    """A name as spoken: without the accelerator's "&", the trailing colon or ellipsis, extra blanks
    and case."""
    text = (text or "").replace("&&", "\0").replace("&", "").replace("\0", "&")
    text = re.sub(r"(\.\.\.|\u2026|:)\s*$", "", text.strip())
    return " ".join(text.split()).casefold()


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return "?"


def name(acc):
    try:
        return acc.name or ""
    except Exception:
        return ""


def description(acc):
    try:
        return acc.description or ""
    except Exception:
        return ""


def states(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def _has(flag):
    def check(acc):
        s = states(acc)
        return bool(s) and s.contains(flag)
    return check


showing = _has(pyatspi.STATE_SHOWING)
enabled = _has(pyatspi.STATE_ENABLED)
selected = _has(pyatspi.STATE_SELECTED)
focused = _has(pyatspi.STATE_FOCUSED)
checked = _has(pyatspi.STATE_CHECKED)
active = _has(pyatspi.STATE_ACTIVE)


def children(acc):
    try:
        count = acc.childCount
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


def matches(acc, role_name=None, label=None, pattern=None, visible=True):
    if role_name is not None and role(acc) != role_name:
        return False
    if label is not None and normal(name(acc)) != normal(label):
        return False
    if pattern is not None and not re.search(pattern, name(acc), re.IGNORECASE):
        return False
    return not visible or showing(acc)


def find_all(root, role_name=None, label=None, pattern=None, visible=True, limit=None):
    """The descendants of root (depth first) of that role whose name is label (compared as
    spoken) or matches the pattern. Hidden subtrees are skipped when visible is set."""
    found = []
    stack = list(reversed(children(root)))
    while stack:
        acc = stack.pop()
        if visible and not showing(acc):
            continue
        if matches(acc, role_name, label, pattern, visible):
            found.append(acc)
            if limit and len(found) >= limit:
                return found
        stack.extend(reversed(children(acc)))
    return found


def find(root, role_name=None, label=None, pattern=None, visible=True):
    found = find_all(root, role_name, label, pattern, visible, limit=1)
    return found[0] if found else None


def describe(role_name=None, label=None, pattern=None):
    parts = [role_name or "control"]
    if label is not None:
        parts.append('named "%s"' % label)
    if pattern is not None:
        parts.append("with a name matching /%s/" % pattern)
    return " ".join(parts)


def wait(what, check, timeout):
    """Polls check() until it returns something true and returns that; fails with what after
    timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = check()
        except Exception:
            # A control may go away while it is read (a dialog closing): look again.
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise NotFound("waited %d s for %s" % (timeout, what))
        time.sleep(POLL)


def wait_gone(acc, what, timeout):
    wait(what + " to close", lambda: not showing(acc), timeout)


def application(pid, timeout):
    desktop = pyatspi.Registry.getDesktop(0)
    # The toolkit does not announce every change of state (an entry of a closed drop-down list
    # stays "showing"): only what never changes is kept between two looks.
    desktop.set_cache_mask(Atspi.Cache.ROLE | Atspi.Cache.INTERFACES)

    def look():
        for app in children(desktop):
            try:
                if app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None

    return wait("the program (process %d) on the accessibility bus" % pid, look, timeout)


def windows(app):
    """The program's showing top-level windows, the most recent last."""
    return [w for w in children(app) if showing(w)]


# Roles a user sees as a button, a toggle among them.
BUTTONS = ("push button", "toggle button")
# What a window of the program reaches the bus as: a frame or a dialog (a message box is an alert).
# What pops up is listed among the windows too: a menu, and a search box's list of earlier entries.
WINDOW_ROLES = ("frame", "dialog", "alert", "file chooser")
POPUP_ROLES = ("popup menu", "list")
# Whose parts are rows and cells or menu entries, never buttons.
_NO_BUTTONS_BELOW = ("table", "tree table", "tree", "list", "menu bar", "popup menu", "menu")


def unnamed_buttons(root):
    """The buttons that show below root without a name a screen reader could speak, each with the
    path of named parts above it."""
    found = []
    stack = [(child, "") for child in reversed(children(root))]
    while stack:
        acc, path = stack.pop()
        if not showing(acc):
            continue
        kind = role(acc)
        if kind in BUTTONS and not name(acc).strip():
            found.append((acc, path))
        if kind in _NO_BUTTONS_BELOW:
            continue
        label = name(acc).strip()
        inner = "%s > %s %r" % (path, kind, label[:40]) if label else path
        stack.extend((child, inner) for child in reversed(children(acc)))
    return found


def said(window):
    """The texts of a window's labels, as a screen reader reads a message box."""
    return " ".join(name(label) for label in find_all(window, "label"))


def action_names(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(acc, *names):
    """Runs the first of the named actions the control offers ("press", "click", "toggle", ...)."""
    try:
        action = acc.queryAction()
    except NotImplementedError:
        raise NotFound("%s %r has no actions" % (role(acc), name(acc)))
    offered = [action.getName(i).casefold() for i in range(action.nActions)]
    for wanted in names:
        if wanted.casefold() in offered:
            _start_action(acc, offered.index(wanted.casefold()))
            return
    raise NotFound("%s %r offers %s, not %s" % (role(acc), name(acc), offered, list(names)))


def _start_action(acc, index):
    # The program answers an action only once its handler returns, and a handler that opens a
    # modal window returns when the window closes: the request goes out without waiting for the
    # answer, as a click does, and the caller waits for what the action brings.
    message = Gio.DBusMessage.new_method_call(acc.app.bus_name, acc.path, "org.a11y.atspi.Action", "DoAction")
    message.set_body(GLib.Variant("(i)", (index,)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    _bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    _bus.flush_sync(None)


def press(acc):
    act(acc, "press", "click", "activate")


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return name(acc)


def set_text(acc, value):
    """Replaces the text of an editable field."""
    try:
        editable = acc.queryEditableText()
    except NotImplementedError:
        raise NotFound("%s %r cannot be edited" % (role(acc), name(acc)))
    editable.setTextContents(value)


def insert_text(acc, position, value):
    """Inserts text into an editable field at a character position, keeping what stands there."""
    try:
        editable = acc.queryEditableText()
    except NotImplementedError:
        raise NotFound("%s %r cannot be edited" % (role(acc), name(acc)))
    editable.insertText(position, value, len(value))


def key(keysym_name):
    pyatspi.Registry.generateKeyboardEvent(KEYS[keysym_name], None, pyatspi.KEY_SYM)


def type_keys(text):
    """Types printable ASCII text key by key into whatever has the keyboard focus."""
    for ch in text:
        pyatspi.Registry.generateKeyboardEvent(ord(ch), None, pyatspi.KEY_SYM)


def grab_focus(acc):
    acc.queryComponent().grabFocus()


def dump(acc, depth=0, limit=400, out=None):
    """The tree under acc as indented lines: role, name, description, states and actions."""
    out = [] if out is None else out
    if len(out) >= limit:
        return out
    s = states(acc)
    flags = []
    if s:
        for flag, label in ((pyatspi.STATE_SHOWING, "showing"), (pyatspi.STATE_FOCUSED, "focused"),
                            (pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_SELECTED, "selected")):
            if s.contains(flag):
                flags.append(label)
        if not s.contains(pyatspi.STATE_ENABLED):
            flags.append("disabled")
    line = "%s%s %r" % ("  " * depth, role(acc), name(acc))
    if description(acc):
        line += " (%s)" % description(acc)
    if flags:
        line += " [" + ",".join(flags) + "]"
    actions = action_names(acc)
    if actions:
        line += " actions=" + ",".join(actions)
    if role(acc) in ("text", "combo box", "table cell", "label"):
        try:
            value = text_of(acc)
            if value and value != name(acc):
                line += " text=%r" % value[:80]
        except Exception:
            pass
    out.append(line)
    for child in children(acc):
        if showing(child) or depth == 0:
            dump(child, depth + 1, limit, out)
    return out
