#!/usr/bin/python3
# The app's main road walked as a screen reader walks it: through the
# accessibility tree (AT-SPI) only, by names, roles and actions, never by
# coordinates. Welcome and tour, first by keys (the focus landing on each new
# scene and step, its words heard with it), the home scan, a cleanup box ticked, unticked
# and ticked again by its Toggle action, the move's sheet found as a dialog
# named by its question with the keyboard inside it, the move confirmed, and
# the quarantine's put back, its toast heard as it shows; the files on disk
# are checked at each end. Then the
# look-alike photos and the heavy videos walked by Tab and Space alone, as a
# keyboard sends them: every stop heard once as the focus lands, under one
# name that says what it does to which file and never changes, the list
# before the action bar, and Space doing what the name says (a photo marked,
# previewed, shown in a stand-in file manager, chosen to stay; a video
# marked, asked about for compression, previewed, shown). Along the way, Tab
# pressed through cleanup and the duplicates: every stop in reading order
# under a name of its own, every action of a row among them; and no name or
# description anywhere holds markup.
#
# Usage: road.py APP PHOTO_MAKER. Runs inside a session bus with the
# accessibility bus up.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

APP = sys.argv[1]
PHOTO_MAKER = sys.argv[2]
PHOTOS = ("IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg")


def time_scale():
    """TOVALIN_TEST_TIME_SCALE, the factor slow builds give every wait; 1
    when unset or not a whole number of at least 1."""
    try:
        return max(1, int(os.environ.get("TOVALIN_TEST_TIME_SCALE", "1")))
    except ValueError:
        return 1


# Waits end on their condition: these only stop a road that would hang, and
# the pauses give the app its turn, longer where the build is slower.
SCALE = time_scale()
STEP_TIMEOUT = 60.0

# Each question to the app over the accessibility bus waits at most 0.8 s
# for its answer unless told otherwise: a busy machine and a sanitized build
# answer slower than that without anything being wrong. A question that gets
# no answer at all still ends, after these.
Atspi.set_timeout(int(25000 * SCALE), int(60000 * SCALE))


ROOT = None


def dump(node, depth=0, out=None):
    """The tree below `node` as lines (for a failure's report)."""
    out = [] if out is None else out
    if node is None or depth > 40 or len(out) > 400:
        return out
    try:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                continue
            out.append("%s%s %r %s" % ("  " * depth, child.getRoleName(), child.name,
                                        "" if showing(child) else "(hidden)"))
            dump(child, depth + 1, out)
    except Exception as error:  # the tree changed meanwhile
        out.append("  " * depth + "? " + str(error))
    return out


def fail(message):
    if ROOT is not None:
        print("\n".join(dump(ROOT)), file=sys.stderr)
    raise AssertionError(message)


def wait_for(what, find, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout * SCALE
    while True:
        try:
            found = find()
        except Exception:  # the tree changed under the walk: look again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.2)


def showing(node):
    try:
        states = node.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def walk(node, depth=0):
    """Every showing node below `node`, in the tree's order."""
    if node is None or depth > 60:
        return
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is None or not showing(child):
            continue
        yield child
        yield from walk(child, depth + 1)


def nodes(root, role=None, name=None, predicate=None):
    out = []
    for node in walk(root):
        try:
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if predicate is not None and not predicate(node):
                continue
        except Exception:
            continue
        out.append(node)
    return out


def first(root, role=None, name=None, predicate=None):
    found = nodes(root, role, name, predicate)
    return found[0] if found else None


def act(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for i, candidate in enumerate(names):
        if candidate.lower() == action.lower():
            actions.doAction(i)
            return
    fail("%r has no %s action (it has %r)" % (node.name, action, names))


def found_or_pressed(root, find, name):
    """What `find` finds; until then the button `name` is pressed whenever it is enabled."""
    def look():
        found = find()
        if found:
            return found
        start = first(root, pyatspi.ROLE_PUSH_BUTTON, name)
        if start is not None and enabled(start):
            act(start, "Press")
        return None
    return look


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def make_home(root):
    def put(relative, size, byte):
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(bytes([byte]) * size)
        return path

    put(".cache/thumbnails/large/a.png", 40960, ord("x"))
    put(".local/share/app/logs/app.log", 8192, ord("l"))
    # A rotated log: a second card on cleanup, for Tab to go from card to card.
    put(".local/state/app/app.log.1", 8192, ord("l"))
    # One set of duplicates (the finder counts files of 1 MB and up): three
    # copies of one name, told apart by their folders.
    for folder in ("Documents", "Downloads", "Desktop"):
        put(folder + "/report.pdf", 1100000, ord("r"))
    config = os.path.join(root, ".config/Tovalin")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tovalin.conf"), "w") as f:
        f.write("[General]\nlanguage=en\n")
    run = os.path.join(root, "run")
    os.makedirs(run, mode=0o700, exist_ok=True)
    # Look-alike photos where the media scan looks.
    subprocess.run([PHOTO_MAKER, os.path.join(root, "Pictures/trip")], check=True)
    make_heavy_video(root)


def main():
    home = tempfile.mkdtemp(prefix="tovalin-a11y-")
    make_home(home)
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_RUNTIME_DIR": os.path.join(home, "run"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "QT_QPA_PLATFORM": "xcb",
    })
    thumbnails = os.path.join(home, ".cache/thumbnails")
    picture = os.path.join(thumbnails, "large/a.png")
    app = subprocess.Popen([APP], env=env)
    try:
        road(app, home, thumbnails, picture)
    finally:
        app.terminate()
        try:
            app.wait(timeout=20 * SCALE)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("the road through the accessibility tree is walked")


def road(app, home, thumbnails, picture):
    desktop = pyatspi.Registry.getDesktop(0)

    def find_app():
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            try:
                if candidate is not None and candidate.get_process_id() == app.pid:
                    return candidate
            except Exception:
                continue
        if app.poll() is not None:
            fail("the app ended with %d" % app.returncode)
        return None

    root = wait_for("the app in the accessibility tree", find_app)
    global ROOT
    ROOT = root
    # States, names and children are read afresh at every look, never from a cache.
    root.set_cache_mask(Atspi.Cache.NONE)
    button = pyatspi.ROLE_PUSH_BUTTON

    # The welcome: Next until its last scene, then "Analyze my computer". Only
    # the welcome is heard: the screens under it (the sidebar's rows, the
    # home's own "Analyze my computer") are out of reach.
    def last(role, name):
        found = nodes(root, role, name)
        return found[-1] if found else None

    wait_for("the welcome's Next", lambda: last(button, "Next"))
    for hidden in ("Cleanup", "Quarantine"):
        if first(root, button, hidden) is not None:
            fail("the %s row under the welcome is in the tree" % hidden)
    if len(nodes(root, button, "Analyze my computer")) > 1:
        fail("the home's scan button under the welcome is in the tree")
    welcome_by_keys(root, app.pid)
    for _ in range(3):
        act(wait_for("the welcome's Next", lambda: last(button, "Next")), "Press")
        time.sleep(0.5 * SCALE)
    act(wait_for("Analyze my computer", lambda: last(button, "Analyze my computer")), "Press")

    # The tour: its Next on each step, "Let's go" on the last.
    def tour_button():
        return first(root, button, "Let's go") or first(root, button, "Next")

    # Tab and Return on the card first, then pressed until it is gone: seven
    # steps, the last one's button says "Let's go".
    presses = tour_by_keys(root, app.pid)
    gone_since = None
    deadline = time.monotonic() + STEP_TIMEOUT * SCALE
    while time.monotonic() < deadline:
        found = tour_button()
        if found is None:
            if presses == 0:
                time.sleep(0.3)
                continue
            gone_since = gone_since or time.monotonic()
            if time.monotonic() - gone_since > 2.0 * SCALE:
                break
            time.sleep(0.3)
            continue
        gone_since = None
        act(found, "Press")
        presses += 1
        time.sleep(0.8 * SCALE)
    else:
        fail("the tour stays after %d presses" % presses)
    if presses < 7:
        fail("the tour ended after %d presses, not at its last step" % presses)
    focus_after_the_tour(root)

    # The home scan the tour's end started: the Cleanup row, once it is done.
    def cleanup_box():
        # Named after the item, its folder in the description.
        return first(root, pyatspi.ROLE_CHECK_BOX, "thumbnails",
                     predicate=lambda n: n.description == os.path.join(home, ".cache"))

    home_info_is_plain(root)
    act(wait_for("the Cleanup row", lambda: first(root, button, "Cleanup")), "Press")

    box = wait_for("the thumbnails' box", found_or_pressed(root, cleanup_box, "Scan"), 120)
    cleanup_by_tab(root)

    def move_button():
        return first(root, button, predicate=lambda n: n.name.startswith("Move ")
                     and n.name.endswith(" to quarantine"))

    # Ticked, unticked and ticked again, each by the Toggle action: the
    # model hears every one (the bar's button follows the selection).
    act(box, "Toggle")
    wait_for("the box ticked", lambda: checked(box))
    wait_for("the move enabled", lambda: (move_button() is not None and enabled(move_button())) or None)
    act(box, "Toggle")
    wait_for("the box unticked", lambda: not checked(box))
    wait_for("the move disabled", lambda: move_button() is None or not enabled(move_button()) or None)
    act(box, "Toggle")
    wait_for("the box ticked again", lambda: checked(box))
    move = wait_for("the move enabled again", lambda: move_button() if move_button() and enabled(move_button()) else None)
    act(move, "Press")
    confirmation_is_a_dialog(root, "Move 1 item to quarantine?")

    # The confirmation lists what moves, as list items, and moves it.
    lst = wait_for("the confirmation's list",
                   lambda: first(root, pyatspi.ROLE_LIST, predicate=lambda n: n.childCount >= 1
                                 and n.getChildAtIndex(0).getRole() == pyatspi.ROLE_LIST_ITEM))
    names = [lst.getChildAtIndex(i).name for i in range(lst.childCount)]
    if not any(names):
        fail("the confirmation's rows have no names: %r" % names)
    act(wait_for("Move to quarantine", lambda: first(root, button, "Move to quarantine")), "Press")
    wait_for("the thumbnails moved away", lambda: not os.path.exists(thumbnails), 30)

    # The celebration of what was freed is a sheet that comes when the move
    # has ended: while it shows, only it is in the tree, so whenever it is
    # there it is answered first (the items stay in quarantine).
    def past_celebration(find):
        def look():
            keep = first(root, button, "Keep it 7 days")
            if keep is not None:
                act(keep, "Press")
                return None
            return find()
        return look

    # This move's own celebration is answered before the sidebar is used: it
    # comes once the flight ends, and would take the keyboard from the screen
    # the sidebar opens.
    act(wait_for("the celebration", lambda: first(root, button, "Keep it 7 days"), 30), "Press")
    wait_for("the celebration closed", lambda: first(root, button, "Keep it 7 days") is None or None, 20)

    # The quarantine puts it back.
    sidebar_by_keyboard(root, wait_for("the Quarantine row", past_celebration(
        lambda: first(root, button, "Quarantine"))), "Quarantine")
    put_back = wait_for("Put back", past_celebration(lambda: put_back_button(root)))
    heard = Heard(app.pid, [put_back, first(root, button, "Quarantine")])
    press_by_keyboard(root, put_back)
    announced(heard, "Put 1 item back where it was.")
    keyboard_lands_in(root, "Quarantine", "after the put back emptied the list")
    wait_for("the picture back in its place", lambda: os.path.isfile(picture), 30)
    with open(picture, "rb") as f:
        if f.read() != b"x" * 40960:
            fail("the picture came back changed")

    look_alikes(root, past_celebration)
    media_by_tab(root)
    duplicates_by_tab(root, past_celebration)
    alert_gives_the_keyboard_back(root, "My clutter")


def has_state(node, state):
    return node.getState().contains(state)


def focused_node(root):
    """The node that has the keyboard's focus, if the tree shows one."""
    found = nodes(root, predicate=lambda n: has_state(n, pyatspi.STATE_FOCUSED))
    return found[-1] if found else None


class Heard:
    """What a screen reader hears from the app: each object:state-changed
    event of showing and focus, with the role and name its source had when it
    came. Events are read as the waits below turn the main loop."""

    KINDS = ("object:state-changed:showing", "object:state-changed:focused")

    def __init__(self, pid, probes):
        self.pid = pid
        self.events = []
        pyatspi.Registry.registerEventListener(self.hear, *self.KINDS)
        # The app sends only the kinds a listener is registered for, and learns
        # of a new one over the bus, in its own time. The focus moved between
        # `probes` until the app is heard moving it shows it has learned of
        # both kinds (the second was registered last).
        turn = [0]

        def focus_heard(events):
            if any(kind.startswith("object:state-changed:focused") and detail == 1
                   for kind, detail, _, _ in events):
                return True
            probes[turn[0] % len(probes)].queryComponent().grabFocus()
            turn[0] += 1
            return None
        self.wait("the app hearing the listener", focus_heard)

    def hear(self, event):
        try:
            source = event.source
            if source.get_process_id() != self.pid:
                return
            self.events.append((event.type, event.detail1, source.getRole(), source.name))
        except Exception:  # gone before it was asked
            self.events.append((event.type, event.detail1, None, None))

    @staticmethod
    def pump():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait(self, what, find, timeout=STEP_TIMEOUT):
        def look():
            self.pump()
            return find(self.events)
        return wait_for(what, look, timeout)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.hear, *self.KINDS)


def announced(heard, text):
    """An alert or notification named `text` came into sight, as Orca hears it."""
    spoken = (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT)

    def find(events):
        return any(kind.startswith("object:state-changed:showing") and detail == 1 and role in spoken
                   and name == text for kind, detail, role, name in events) or None
    try:
        heard.wait("%r heard as it showed" % text, find, 30)
    except AssertionError:
        print("heard: %r" % heard.events, file=sys.stderr)
        raise
    finally:
        heard.close()


def confirmation_is_a_dialog(root, question):
    """The move's confirmation is a dialog named by its question, with the
    keyboard inside it."""
    dialog = wait_for("the dialog %r" % question, lambda: first(root, pyatspi.ROLE_DIALOG, question))
    if not has_state(dialog, pyatspi.STATE_MODAL):
        fail("the dialog %r is not modal" % question)

    def inside():
        node = focused_node(root)
        while node is not None:
            if node == dialog:
                return True
            node = node.parent
        return None
    wait_for("the keyboard inside %r" % question, inside, 20)
    for node in [dialog] + list(walk(dialog)):
        if "<" in (node.name or ""):
            fail("markup in a name: %r" % node.name)


def look_alikes(root, past_celebration):
    """The look-alike photos by Tab and Space: each photo's box, eye,
    magnifier and choice to stay, each a stop of its own (see MediaKeys)."""
    button = pyatspi.ROLE_PUSH_BUTTON
    act(wait_for("the Media row", past_celebration(lambda: first(root, button, "Media"))), "Press")

    def marks():
        found = nodes(root, pyatspi.ROLE_CHECK_BOX, predicate=lambda n: n.name in ["Mark " + p for p in PHOTOS])
        return found if len(found) == len(PHOTOS) - 1 else None

    wait_for("the look-alike tiles", found_or_pressed(root, marks, "Search"), 120)
    keys = MediaKeys(root)
    try:
        keys.look_alikes()
    finally:
        keys.close()


# ---- Tab and plain names ----
#
# Tab is pressed as a person presses it (a synthesized key), and what the
# focus lands on is read from the tree: every stop a screen offers, in the
# order it reads, each heard by a name no other stop there has; every action
# a row offers among them. No name or description anywhere holds markup.

TAB = 0xff09
SPACE = 0x20
RETURN = 0xff0d
ESCAPE = 0xff1b


def key(sym):
    """`sym` pressed and released as a keyboard sends it."""
    Atspi.generate_keyboard_event(sym, None, Atspi.KeySynthType.SYM)


def every_node(root, depth=0, out=None):
    """Every node below `root`, shown or not (hidden ones are in the tree too)."""
    out = [] if out is None else out
    if root is None or depth > 60 or len(out) > 20000:
        return out
    try:
        count = root.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            child = root.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        out.append(child)
        every_node(child, depth + 1, out)
    return out


# A tag or an escaped character: what a rich-text tooltip would read aloud.
# A lone "<" is a word of its own ("< 1 % of your disk").
MARKUP = re.compile(r"</?[A-Za-z][^<>]*>|&(lt|gt|amp|quot|nbsp|#[0-9]+);")


def no_markup(root, where):
    """No accessible name or description in the whole tree holds markup."""
    bad = []
    for node in every_node(root):
        try:
            for text in (node.name or "", node.description or ""):
                if MARKUP.search(text):
                    bad.append((node.getRoleName(), text))
        except Exception:  # gone meanwhile
            continue
    if bad:
        fail("markup heard %s: %r" % (where, bad[:10]))


def home_info_is_plain(root):
    """The home cards' info buttons are heard as their words, not as rich text."""
    words = "Caches and leftovers apps rebuild on their own. Nothing of yours."
    wait_for("the cleanup card's info", lambda: first(root, predicate=lambda n: n.description == words), 120)
    no_markup(root, "on the home")
    no_control_holds_controls(root, "on the home")


CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)


def no_control_holds_controls(root, where):
    """No button, box or choice holds another: each control is a stop of
    its own, never a part of a bigger one."""
    held = []
    for node in walk(root):
        try:
            if node.getRole() in CONTROLS:
                held += [(node.name, inner.name) for inner in walk(node) if inner.getRole() in CONTROLS]
        except Exception:  # gone meanwhile
            continue
    if held:
        fail("controls inside controls %s: %r" % (where, held[:10]))


def put_back_button(root):
    """A batch's "Put back", named after what it puts back."""
    return first(root, pyatspi.ROLE_PUSH_BUTTON, predicate=lambda n: n.name.startswith("Put back "))


def screen_node(root, title):
    return first(root, predicate=lambda n: n.name == title and n.getRole() != pyatspi.ROLE_PUSH_BUTTON)


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        try:
            node = node.parent
        except Exception:
            return False
    return False


def tab_walk(root, screen, start, limit=80):
    """From `start`, Tab after Tab until the focus leaves `screen` or comes
    back: the stops as (node, name) in the order Tab gives them."""
    if not start.queryComponent().grabFocus():
        fail("%r does not take the focus" % start.name)
    wait_for("%r in focus" % start.name, lambda: has_state(start, pyatspi.STATE_FOCUSED) or None, 20)
    stops = []
    current = (start, start.name)
    for _ in range(limit):
        node, name = current
        if not inside(node, screen) or current in stops:
            break
        stops.append(current)
        key(TAB)

        def moved(previous=current):
            node = focused_node(root)
            if node is None:
                return None
            now = (node, node.name)
            return now if now != previous else None
        current = wait_for("the focus moving on from %r" % name, moved, 20)
    else:
        fail("Tab never left the screen after %d stops" % limit)
    return stops


def distinct_names(stops, where):
    names = [name for _, name in stops]
    if any(not name for name in names):
        fail("a Tab stop without a name %s: %r" % (where, names))
    twice = sorted({name for name in names if names.count(name) > 1})
    if twice:
        fail("Tab stops sharing a name %s: %r (all: %r)" % (where, twice, names))


def reached(stops, wanted, where):
    names = [name for _, name in stops]
    missing = [name for name in wanted if name not in names]
    if missing:
        fail("not reached by Tab %s: %r (heard: %r)" % (where, missing, names))


def cleanup_by_tab(root):
    """Cleanup: from the first card's select-all, its rows come right after
    their card's header, each row's box, reveal and "What is this?" with the
    item."""
    screen = wait_for("the cleanup screen", lambda: screen_node(root, "Cleanup"))
    no_markup(root, "on cleanup")
    rows = wait_for("the cleanup rows", lambda: nodes(screen, pyatspi.ROLE_LIST_ITEM) or None)
    items = [row.name for row in rows]
    boxes = nodes(screen, pyatspi.ROLE_CHECK_BOX)
    start = boxes[0]
    if start.name in items:
        fail("the first box on cleanup is a row's, not a card's: %r" % start.name)
    stops = tab_walk(root, screen, start)
    distinct_names(stops, "on cleanup")
    names = [name for _, name in stops]
    wanted = []
    for item in items:
        wanted += [item, "Show %s in the file manager" % item, "What is %s?" % item]
    reached(stops, wanted, "on cleanup")
    # Reading order: each card's rows right after its header (select-all,
    # then the fold), never after every card's header.
    folds = [i for i, name in enumerate(names) if name.startswith("Hide ")]
    if len(folds) < 2:
        fail("two cards' headers expected on cleanup: %r" % names)
    for i in folds:
        if i + 1 >= len(names) or names[i + 1] not in items:
            fail("a card's header is not followed by its first row: %r" % names)
    print("cleanup by Tab: %r" % names)


def media_by_tab(root):
    """The heavy videos by Tab and Space (see MediaKeys)."""
    keys = MediaKeys(root)
    try:
        keys.heavy_videos()
    finally:
        keys.close()


def duplicates_by_tab(root, past_celebration):
    """My clutter's duplicates: every copy's box, "Keep this one" and "Show"
    reached by Tab without a hover, the kept file's "Show" too, and no
    "Keep this one" on the row that stays."""
    button = pyatspi.ROLE_PUSH_BUTTON
    act(wait_for("the My clutter row", past_celebration(lambda: first(root, button, "My clutter"))), "Press")
    screen = wait_for("the clutter screen", lambda: screen_node(root, "My clutter"))

    def keeps():
        return nodes(screen, button, predicate=lambda n: n.name.startswith("Keep this one: ")) or None
    wait_for("the copies' Keep this one", found_or_pressed(root, keeps, "Search"), 120)
    no_markup(root, "on my clutter")
    copies = [n.name[len("Keep this one: "):] for n in keeps()]
    shows = [n.name for n in nodes(screen, button, predicate=lambda n: n.name.startswith("Show ")
                                    and " in " in n.name)]
    if len(shows) != len(copies) + 1:
        fail("every file has its Show, the kept one too: %r, copies %r" % (shows, copies))
    # The kept row's is really hidden, not only unpainted.
    for node in every_node(screen):
        if node.name.startswith("Keep this one") and not showing(node) and has_state(node, pyatspi.STATE_VISIBLE):
            fail("%r is in the tree as visible but not showing" % node.name)
    start = first(screen, button, predicate=lambda n: n.name.startswith("Preview "))
    if start is None:
        fail("no card's preview on the duplicates")
    stops = tab_walk(root, screen, start)
    distinct_names(stops, "on the duplicates")
    wanted = list(shows)
    for copy in copies:
        wanted += [copy, "Keep this one: " + copy]
    reached(stops, wanted, "on the duplicates")
    print("duplicates by Tab: %r" % [name for _, name in stops])


# ---- The welcome and the tour by keys ----
#
# Keys are sent as a keyboard sends them, and what a screen reader would say
# is read from the focus events the app sends: after each step the keyboard
# is on a named control of the new scene or step, whose description holds
# the scene's title and body, so they are heard with it.


# The welcome's scenes as heard: the title on one line, then the body.
SCENES = (
    ("Hi. I'm Tovalin.", "I help you make space on your computer. No hassle."),
    ("I find where your space is hiding.",
     "Caches that grow on their own, exact copies, huge files and apps you no longer open."),
    ("You decide what stays.", "Everything says what it is and what happens if it goes. What you clean waits "
     "7 days in quarantine, just in case."),
)

# The tour's first two steps as heard: "1 of 7: One tap. Checks caches…".
STEPS = (
    ("1 of 7: One tap.", "Checks caches, old installers, repeated files and apps you don't use, and tells you "
     "how much is spare."),
    ("2 of 7: Cleanup.", "Each item tells you what it is, whether it grows back and what happens if it goes. "
     "You pick."),
)


class Described(Heard):
    """What a screen reader hears as the focus moves: each focused control's
    role, name and description, as they were when it took the focus."""

    def __init__(self, pid, probes):
        self.focused = []
        Heard.__init__(self, pid, probes)

    def hear(self, event):
        Heard.hear(self, event)
        try:
            if not event.type.startswith("object:state-changed:focused") or event.detail1 != 1:
                return
            source = event.source
            if source.get_process_id() == self.pid:
                self.focused.append((source.getRole(), source.name, source.description or ""))
        except Exception:  # gone before it was asked
            pass

    def landed(self, what, name, heard):
        """Waits until the focus is heard on a control named `name` whose
        description is `heard` (title and body), and returns how many focus
        moves were heard on the way."""
        start = len(self.focused)

        def find(_):
            for role, got, description in self.focused[start:]:
                if got == name and description == heard:
                    return True
            return None
        try:
            self.wait(what, find, 30)
        except AssertionError:
            print("focus heard: %r" % self.focused[start:], file=sys.stderr)
            raise
        return len(self.focused) - start


def focused_name(root):
    node = focused_node(root)
    return node.name if node is not None else None


def tab_to(root, name, limit=12):
    """Tab, as a keyboard does, until the control named `name` has the focus."""
    for _ in range(limit):
        if focused_name(root) == name:
            return
        before = focused_node(root)
        key(TAB)
        wait_for("the focus moving on to %r" % name, lambda: focused_node(root) != before or None, 20)
    if focused_name(root) != name:
        fail("Tab never reached %r" % name)


def welcome_by_keys(root, pid):
    """On the welcome, Space on Next and on Back: after each step the focus is
    on a named control of the new scene with the scene's words heard, and
    Space twice on Back goes back twice, to the name field."""
    button = pyatspi.ROLE_PUSH_BUTTON
    field = "What should I call you? (optional)"
    probes = [wait_for("the welcome's name field", lambda: first(root, name=field)),
              wait_for("the welcome's Next", lambda: first(root, button, "Next"))]
    heard = Described(pid, probes)
    try:
        tab_to(root, "Next")
        steps = (("Next", 1), ("Next", 2))
        for name, scene in steps:
            key(SPACE)
            heard.landed("Next to scene %d heard" % (scene + 1), name, " ".join(SCENES[scene]))
        tab_to(root, "Back")
        for name, scene in (("Back", 1), (field, 0)):
            key(SPACE)
            heard.landed("Back to scene %d heard on %r" % (scene + 1, name), name, " ".join(SCENES[scene]))
        node = focused_node(root)
        if node is None or node.name != field:
            fail("after Back twice the focus is on %r, not on the name field" % (node and node.name))
        print("the welcome by keys: %r" % [(n, d[:24]) for _, n, d in heard.focused])
    finally:
        heard.close()


def tour_by_keys(root, pid):
    """The tour's card: its Next has the focus with the first step heard, Tab
    reaches Skip and Next, and Return goes on with the next step heard.
    Returns the steps it went on."""
    button = pyatspi.ROLE_PUSH_BUTTON
    next_button = wait_for("the tour's Next", lambda: first(root, button, "Next"), 60)
    skip = wait_for("the tour's Skip", lambda: first(root, button, "Skip"))
    card = next_button.parent
    if card is None or card.getRole() != pyatspi.ROLE_DIALOG or card.name != "1 of 7: One tap":
        fail("the tour's card is not a dialog named by its step: %r" % (card and (card.getRoleName(), card.name)))
    wait_for("the tour's Next in focus", lambda: focused_name(root) == "Next" or None, 20)
    if " ".join(STEPS[0]) != next_button.description:
        fail("the first step is not heard with Next: %r" % next_button.description)
    heard = Described(pid, [skip, next_button])
    try:
        tab_to(root, "Skip")
        tab_to(root, "Next")
        key(RETURN)
        heard.landed("the second step heard", "Next", " ".join(STEPS[1]))
        print("the tour by keys: %r" % [(n, d[:24]) for _, n, d in heard.focused])
    finally:
        heard.close()
    return 1


def focus_after_the_tour(root):
    """Once the tour is gone, the keyboard is on a named control in sight."""
    node = wait_for("the focus on a control after the tour", lambda: focused_node(root), 20)
    if not node.name or not showing(node):
        fail("after the tour the focus is on %r (%s)" % (node.name, node.getRoleName()))
    print("after the tour, the focus is on %r" % node.name)


# ---- The media screen by the keyboard ----
#
# Tab and Space pressed as a keyboard sends them. Every stop is heard as the
# focus lands (a focus event from it, with its name), keeps that name while
# it has the focus and after, and says what it does to which file; Space
# does what the name says, checked on what the app then shows, on what a
# stand-in file manager was asked, or on disk.

VIDEO = "holiday.mp4"
VIDEO_BYTES = 101 * 1024 * 1024


def make_heavy_video(root):
    """A heavy video where the media scan looks, as space set aside on disk
    with nothing written (fallocate): the scan knows a video by its name and
    a heavy one by the space it takes, and the road never plays nor
    compresses it, so 101 MB cost neither writing nor time."""
    folder = os.path.join(root, "Videos")
    os.makedirs(folder, exist_ok=True)
    fd = os.open(os.path.join(folder, VIDEO), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    try:
        os.posix_fallocate(fd, 0, VIDEO_BYTES)
    finally:
        os.close(fd)


class FileManager:
    """A stand-in for the desktop's file manager on the road's session bus:
    it answers ShowItems and keeps the items it was asked to show."""

    XML = """<node><interface name="org.freedesktop.FileManager1">
      <method name="ShowItems">
        <arg type="as" name="uris" direction="in"/><arg type="s" name="startup" direction="in"/>
      </method>
    </interface></node>"""
    NAME = "org.freedesktop.FileManager1"

    def __init__(self):
        self.shown = []
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        interface = Gio.DBusNodeInfo.new_for_xml(self.XML).interfaces[0]
        self.registration = self.bus.register_object("/org/freedesktop/FileManager1", interface, self.call,
                                                     None, None)
        answer = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "RequestName", GLib.Variant("(su)", (self.NAME, 4)), GLib.VariantType("(u)"),
                                    Gio.DBusCallFlags.NONE, -1, None)
        if answer.unpack()[0] != 1:
            fail("the stand-in file manager could not take its name on the bus")

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "ShowItems":
            self.shown.extend(parameters.unpack()[0])
        invocation.return_value(None)

    def close(self):
        self.bus.unregister_object(self.registration)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                           GLib.Variant("(s)", (self.NAME,)), GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE,
                           -1, None)


class NameWatch(Heard):
    """What a screen reader hears, changes of names too, with the object
    each event came from."""

    KINDS = Heard.KINDS + ("object:property-change:accessible-name",)

    def __init__(self, pid, probes):
        self.sources = []
        Heard.__init__(self, pid, probes)

    def hear(self, event):
        Heard.hear(self, event)
        try:
            self.sources.append(event.source)
        except Exception:  # gone before it was asked
            self.sources.append(None)

    def since(self, mark, kind, source):
        """The events of `kind` from `source` heard since `mark`, as (detail, name)."""
        return [(detail, name) for (k, detail, _, name), s in zip(self.events[mark:], self.sources[mark:])
                if k.startswith(kind) and s == source]


class MediaKeys:
    """The media screen walked by the keyboard alone."""

    TAB_TITLES = ("Look-alike (", "Duplicates (", "Heavy videos (", "Screenshots (")

    def __init__(self, root):
        self.root = root
        self.screen = wait_for("the media screen", lambda: screen_node(root, "Media"))
        # The screen's page and, below it, its action bar: what Tab reads.
        def bar(node):
            return first(node, pyatspi.ROLE_PUSH_BUTTON, predicate=lambda n: n.name.startswith("Move "))
        self.frame = self.screen
        while self.frame is not None and bar(self.frame) is None:
            self.frame = self.frame.parent
        if self.frame is None:
            fail("no action bar under the media screen")
        self.files = FileManager()
        self.watch = None

    def close(self):
        if self.watch is not None:
            self.watch.close()
        self.files.close()

    def wait(self, what, find, timeout=STEP_TIMEOUT):
        """wait_for, turning the main loop: events and the file manager's calls arrive."""
        def look():
            Heard.pump()
            return find()
        return wait_for(what, look, timeout)

    def tabs(self):
        """The picker of the screen's tabs: the stop every walk starts from."""
        return self.wait("the media tabs", lambda: first(
            self.screen, predicate=lambda n: has_state(n, pyatspi.STATE_FOCUSABLE)
            and n.name.startswith(self.TAB_TITLES)))

    def focused(self):
        return focused_node(self.root)

    def listen(self):
        if self.watch is None:
            stops = [n for n in walk(self.screen) if has_state(n, pyatspi.STATE_FOCUSABLE) and n.name]
            self.watch = NameWatch(self.root.get_process_id(), stops[:2])

    def landed(self, node, mark, what):
        """The name `node` was heard by as it took the focus (after `mark`)."""
        heard = self.wait("%s heard taking the focus" % what, lambda: [
            name for detail, name in self.watch.since(mark, "object:state-changed:focused", node) if detail == 1],
            20)
        if heard[-1] != node.name:
            fail("%s was heard as %r and now reads %r" % (what, heard[-1], node.name))
        return heard[-1]

    def kept_name(self, node, name, mark):
        changes = self.watch.since(mark, "object:property-change:accessible-name", node)
        if changes or node.name != name:
            fail("%r changed its name while it had the focus: now %r, heard %r" % (name, node.name, changes))

    def walk(self, start, limit=80):
        """From `start`, Tab after Tab until the focus leaves the screen or
        comes back: the stops as (node, name), each heard as it took the
        focus under the name it kept."""
        self.listen()
        if has_state(start, pyatspi.STATE_FOCUSED):
            # Heard taking the focus only if it had not: it gives it away first.
            other = first(self.screen, predicate=lambda n: n != start and has_state(n, pyatspi.STATE_FOCUSABLE))
            other.queryComponent().grabFocus()
            self.wait("the focus away from %r" % start.name,
                      lambda: not has_state(start, pyatspi.STATE_FOCUSED) or None, 20)
        mark = len(self.watch.events)
        if not start.queryComponent().grabFocus():
            fail("%r does not take the focus" % start.name)
        self.wait("%r in focus" % start.name, lambda: has_state(start, pyatspi.STATE_FOCUSED) or None, 20)
        node = start
        stops = []
        for _ in range(limit):
            if not inside(node, self.frame) or any(node == seen for seen, _ in stops):
                break
            name = self.landed(node, mark, "a stop")
            stops.append((node, name))
            came = mark
            mark = len(self.watch.events)
            key(TAB)

            def moved(previous=node):
                now = self.focused()
                return now if now is not None and now != previous else None
            node = self.wait("the focus moving on from %r" % name, moved, 20)
            # From the Tab that brought the focus to the one that took it away.
            self.kept_name(stops[-1][0], name, came)
        else:
            fail("Tab never left the media screen after %d stops" % limit)
        # No stale name: each stop still goes by the name it was heard by.
        for node, name in stops:
            if node.name != name:
                fail("%r now reads %r" % (name, node.name))
        distinct_names(stops, "on media")
        return stops

    def tab_to(self, wanted, limit=60):
        """Tab from the tabs picker until the stop named `wanted` has the focus."""
        start = self.tabs()
        if not start.queryComponent().grabFocus():
            fail("the tabs picker does not take the focus")
        self.wait("the tabs picker in focus", lambda: has_state(start, pyatspi.STATE_FOCUSED) or None, 20)
        node = start
        for _ in range(limit):
            if node.name == wanted:
                return node
            if not inside(node, self.frame):
                break
            key(TAB)

            def moved(previous=node):
                now = self.focused()
                return now if now is not None and now != previous else None
            node = self.wait("the focus moving on from %r" % node.name, moved, 20)
        fail("Tab never reached %r on media" % wanted)

    def space_on(self, wanted):
        """Tab to `wanted`, press Space there; the stop, and the events since."""
        self.listen()
        node = self.tab_to(wanted)
        mark = len(self.watch.events)
        key(SPACE)
        return node, mark

    def still_there(self, node, name, mark):
        """After Space, the focus is where it was, under the same name."""
        self.wait("the focus staying on %r" % name, lambda: self.focused() == node or None, 20)
        self.kept_name(node, name, mark)

    def closed_by_escape(self, dialog, what):
        key(ESCAPE)
        self.wait("%s closed" % what, lambda: not showing(dialog) or None, 20)

    def shown_in_file_manager(self, path):
        self.wait("the file manager asked to show %s" % path,
                  lambda: any(uri.endswith(path) for uri in self.files.shown) or None, 30)

    def node(self, role, name):
        return first(self.screen, role, name)

    def look_alikes(self):
        """Each photo's box, eye, magnifier and choice to stay, once each,
        in the order the tiles read; then Space on each kind."""
        button = pyatspi.ROLE_PUSH_BUTTON
        radio = pyatspi.ROLE_RADIO_BUTTON
        unnamed = [n.getRoleName() for n in walk(self.screen)
                   if has_state(n, pyatspi.STATE_FOCUSABLE) and not n.name]
        if unnamed:
            fail("focusable nodes without a name on the media screen: %r" % unnamed)
        no_markup(self.root, "on media")
        no_control_holds_controls(self.screen, "on the look-alike photos")
        stops = self.walk(self.tabs())
        names = [name for _, name in stops]
        order = [name[len("Preview "):] for name in names if name.startswith("Preview ")]
        if sorted(order) != sorted(PHOTOS):
            fail("every photo's preview once: %r" % names)
        kept = [p for p in order if "Mark " + p not in names]
        if len(kept) != 1:
            fail("one photo stays (no box), not %r: %r" % (kept, names))
        keeper = kept[0]
        expected = []
        for p in order:
            show = "Show %s in the file manager" % p
            expected += (["Keep " + p, "Preview " + p, show] if p == keeper
                         else ["Mark " + p, "Preview " + p, show, "Keep " + p])
        at = names.index(expected[0])
        if names[at:at + len(expected)] != expected:
            fail("the tiles' stops out of reading order: %r, expected %r" % (names, expected))
        roles = {"Mark": pyatspi.ROLE_CHECK_BOX, "Preview": button, "Show": button, "Keep": radio}
        for node, name in stops[at:at + len(expected)]:
            if node.getRole() != roles[name.split(" ")[0]]:
                fail("%r is a %s" % (name, node.getRoleName()))
            if name.startswith("Keep ") and checked(node) != (name == "Keep " + keeper):
                fail("%r checked: %r" % (name, checked(node)))
        print("look-alike photos by Tab: %r" % names)

        photo = next(p for p in order if p != keeper)
        tile = lambda p: first(self.screen, predicate=lambda n: n.name == p and n.getRole() not in (button, radio))

        # The box: marked, its badge said with its tile; Space again unmarks.
        box, mark = self.space_on("Mark " + photo)
        self.wait("%s marked" % photo, lambda: checked(box) or None, 20)
        self.wait("its badge", lambda: tile(photo).description == "GOES TO QUARANTINE" or None, 20)
        self.still_there(box, "Mark " + photo, mark)
        mark = len(self.watch.events)
        key(SPACE)
        self.wait("%s unmarked" % photo, lambda: not checked(box) or None, 20)
        self.still_there(box, "Mark " + photo, mark)

        # The eye: the preview opens, a dialog named by the photo, its picture named too.
        self.space_on("Preview " + photo)
        dialog = self.wait("the preview of %s" % photo, lambda: first(self.root, pyatspi.ROLE_DIALOG, photo))
        self.wait("the preview's picture named", lambda: first(dialog, name="Picture of " + photo), 20)
        self.closed_by_escape(dialog, "the preview")

        # The magnifier: the file manager is asked to show that photo.
        self.space_on("Show %s in the file manager" % photo)
        self.shown_in_file_manager("/Pictures/trip/" + photo)

        # The choice: this photo stays, the one before gets a box.
        keep, mark = self.space_on("Keep " + photo)
        self.wait("%s staying" % photo, lambda: checked(keep) or None, 20)
        self.wait("%s no longer staying" % keeper,
                  lambda: (self.node(radio, "Keep " + keeper) is not None
                           and not checked(self.node(radio, "Keep " + keeper))) or None, 20)
        self.wait("a box for %s" % keeper, lambda: self.node(pyatspi.ROLE_CHECK_BOX, "Mark " + keeper), 20)
        self.wait("no box for %s" % photo,
                  lambda: self.node(pyatspi.ROLE_CHECK_BOX, "Mark " + photo) is None or None, 20)
        self.wait("its badge", lambda: tile(photo).description.startswith("STAYS") or None, 20)
        self.still_there(keep, "Keep " + photo, mark)
        print("look-alike photos by Space: marked, previewed, shown, kept")

    def heavy_videos(self):
        """The heavy videos' tab: its row's box, compression, eye and
        magnifier, once each, after the tabs and before the action bar;
        then Space on each."""
        segment = self.wait("the Heavy videos tab", lambda: first(
            self.screen, pyatspi.ROLE_RADIO_BUTTON, predicate=lambda n: n.name.startswith("Heavy videos (")))
        act(segment, "Toggle")
        self.wait("the video's box", lambda: self.node(pyatspi.ROLE_CHECK_BOX, "Mark " + VIDEO), 30)
        no_markup(self.root, "on the heavy videos")
        no_control_holds_controls(self.screen, "on the heavy videos")

        # Marked first, so the action bar offers its buttons.
        box, mark = self.space_on("Mark " + VIDEO)
        self.wait("the video marked", lambda: checked(box) or None, 20)
        self.still_there(box, "Mark " + VIDEO, mark)

        stops = self.walk(self.tabs())
        names = [name for _, name in stops]
        expected = ["Mark " + VIDEO, "Compress %s…" % VIDEO, "Preview " + VIDEO,
                    "Show %s in the file manager" % VIDEO]
        if expected[0] not in names:
            fail("the video's row not reached by Tab: %r" % names)
        at = names.index(expected[0])
        if names[at:at + len(expected)] != expected:
            fail("the video's stops out of reading order: %r" % names)
        bar = [i for i, name in enumerate(names) if name.startswith("Move ")]
        if not bar or min(bar) < at + len(expected):
            fail("the action bar is not reached after the list: %r" % names)
        print("heavy videos by Tab: %r" % names)

        # Compress…: the question comes, and Escape leaves the video as it was.
        self.space_on("Compress %s…" % VIDEO)
        sheet = self.wait("the compression's question",
                          lambda: first(self.root, pyatspi.ROLE_DIALOG, "Compress this video?"))
        self.closed_by_escape(sheet, "the compression's question")
        self.wait("no compression started", lambda: (
            self.node(pyatspi.ROLE_PUSH_BUTTON, "Compress %s…" % VIDEO) is not None
            and enabled(self.node(pyatspi.ROLE_PUSH_BUTTON, "Compress %s…" % VIDEO))) or None, 20)

        # The eye and the magnifier.
        self.space_on("Preview " + VIDEO)
        dialog = self.wait("the preview of the video", lambda: first(self.root, pyatspi.ROLE_DIALOG, VIDEO))
        self.closed_by_escape(dialog, "the video's preview")
        self.space_on("Show %s in the file manager" % VIDEO)
        self.shown_in_file_manager("/Videos/" + VIDEO)

        # Unmarked again: the selection is left as it was found.
        box, mark = self.space_on("Mark " + VIDEO)
        self.wait("the video unmarked", lambda: not checked(box) or None, 20)
        print("heavy videos by Space: marked, asked about, previewed, shown")


# ---- Where the keyboard lands ----
#
# After each action the focus is on a control of what the person now sees,
# heard by a name: the new screen's first control after a sidebar item, the
# place a row stood once it left, the opener once an alert closes. Keys are
# sent as a keyboard sends them.

def take_focus(root, node):
    if not node.queryComponent().grabFocus():
        fail("%r does not take the focus" % node.name)
    wait_for("%r in focus" % node.name, lambda: has_state(node, pyatspi.STATE_FOCUSED) or None, 20)


def press_by_keyboard(root, node):
    """Space on `node`, as a person presses a button they tabbed to."""
    take_focus(root, node)
    key(SPACE)


def keyboard_lands_in(root, title, when):
    """The focus settles on a named control of the screen titled `title`."""
    def landed():
        screen = screen_node(root, title)
        node = focused_node(root)
        if screen is None or node is None or not node.name or not inside(node, screen):
            return None
        return node
    try:
        node = wait_for("the keyboard on a named control of %s %s" % (title, when), landed, 20)
    except AssertionError:
        node = focused_node(root)
        print("in focus: %r" % (None if node is None else (node.getRoleName(), node.name)), file=sys.stderr)
        raise
    print("the keyboard %s: %s %r" % (when, node.getRoleName(), node.name))
    return node


def sidebar_by_keyboard(root, row, title):
    """A sidebar item pressed by Return: the keyboard goes on to the new
    screen's first named control, not to the screen's container."""
    take_focus(root, row)
    key(RETURN)
    keyboard_lands_in(root, title, "after its sidebar item")


def alert_gives_the_keyboard_back(root, title):
    """A reveal with no file manager to do it ends in an alert: it opens with
    the keyboard on its button, Tab stays there, and once it closes the
    keyboard is back on the control that opened it."""
    # The openers Qt falls back on when no file manager is on the bus.
    openers = ("xdg-open", "kde-open5", "kfmclient", "gnome-open", "google-chrome", "firefox", "mozilla", "opera")
    found = [name for name in openers if shutil.which(name)]
    if found:
        print("skipped: the alert after a reveal (%s would open the folder here)" % found[0])
        return
    screen = wait_for("the %s screen" % title, lambda: screen_node(root, title))
    show = wait_for("a Show button", lambda: first(screen, pyatspi.ROLE_PUSH_BUTTON,
                                                   predicate=lambda n: n.name.startswith("Show ") and " in " in n.name))
    opener = show.name
    press_by_keyboard(root, show)
    alert = wait_for("the alert", lambda: first(root, pyatspi.ROLE_ALERT))

    def on_button():
        node = focused_node(root)
        return node if node is not None and node.name == "Got it" and inside(node, alert) else None
    wait_for("the keyboard on the alert's Got it", on_button, 20)
    key(TAB)
    time.sleep(0.5 * SCALE)
    node = focused_node(root)
    if node is None or node.name != "Got it":
        fail("Tab in the alert left its button for %r" % (None if node is None else (node.getRoleName(), node.name)))
    key(SPACE)
    wait_for("the alert closed", lambda: first(root, pyatspi.ROLE_ALERT) is None or None)
    node = keyboard_lands_in(root, title, "after the alert closed")
    if node.name != opener:
        fail("the keyboard came back to %r, not to %r that opened the alert" % (node.name, opener))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print("FAILED: %s" % error, file=sys.stderr)
        sys.exit(1)
