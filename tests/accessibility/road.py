#!/usr/bin/python3
# The app's main road walked as a screen reader walks it: through the
# accessibility tree (AT-SPI) only, by names, roles and actions, never by
# coordinates. Welcome, tour, the home scan, a cleanup box ticked, unticked
# and ticked again by its Toggle action, the move's sheet found as a dialog
# named by its question with the keyboard inside it, the move confirmed, and
# the quarantine's put back, its toast heard as it shows; the files on disk
# are checked at each end. Then the
# look-alike photos: another photo chosen to stay and one ticked for the
# quarantine, by the tiles' actions alone, and every Tab stop of the media
# screen heard by a name. Along the way, Tab pressed through cleanup, media
# and the duplicates: every stop in reading order under a name of its own,
# every action of a row among them; and no name or description anywhere
# holds markup.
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
from gi.repository import Atspi, GLib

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
    for _ in range(3):
        act(wait_for("the welcome's Next", lambda: last(button, "Next")), "Press")
        time.sleep(0.5 * SCALE)
    act(wait_for("Analyze my computer", lambda: last(button, "Analyze my computer")), "Press")

    # The tour: its Next on each step, "Let's go" on the last.
    def tour_button():
        return first(root, button, "Let's go") or first(root, button, "Next")

    # Pressed until it is gone: seven steps, the last one's button says "Let's go".
    presses = 0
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
    """The look-alike photos, by the tiles' actions, then the media screen's Tab stops."""
    button = pyatspi.ROLE_PUSH_BUTTON
    act(wait_for("the Media row", past_celebration(lambda: first(root, button, "Media"))), "Press")

    def tiles():
        found = nodes(root, pyatspi.ROLE_CHECK_BOX, predicate=lambda n: n.name in PHOTOS)
        return found if len(found) == len(PHOTOS) else None

    def tile(name):
        return first(root, pyatspi.ROLE_CHECK_BOX, name)

    def action_names(node):
        actions = node.queryAction()
        return [actions.getName(i) for i in range(actions.nActions)]

    def kept(node):
        # The photo that stays has no box to tick and nothing to keep instead.
        names = action_names(node)
        return "Toggle" not in names and "Keep this" not in names

    found = wait_for("the look-alike tiles", found_or_pressed(root, tiles, "Search"), 120)
    keepers = [n.name for n in found if kept(n)]
    if len(keepers) != 1:
        fail("one photo stays, not %r" % keepers)
    others = [n.name for n in found if not kept(n)]

    # Another photo chosen to stay, from the tree: it loses its box, the
    # former keeper gains one.
    chosen = others[0]
    act(tile(chosen), "Keep this")
    wait_for("the chosen photo staying", lambda: kept(tile(chosen))
             and tile(chosen).description.startswith("STAYS") or None)
    wait_for("the former keeper with a box", lambda: not kept(tile(keepers[0])) or None)

    # A photo ticked for the quarantine, its badge in the description.
    ticked = keepers[0]
    if checked(tile(ticked)):
        fail("%s is ticked before its Toggle" % ticked)
    act(tile(ticked), "Toggle")
    wait_for("the photo ticked", lambda: checked(tile(ticked)) or None)
    wait_for("its badge heard", lambda: tile(ticked).description == "GOES TO QUARANTINE" or None)
    if checked(tile(chosen)):
        fail("the photo that stays is ticked")

    # Every node that takes the focus on the media screen has a name.
    screen = wait_for("the media screen", lambda: first(
        root, predicate=lambda n: n.name == "Media" and n.getRole() != button))
    unnamed = [n.getRoleName() for n in walk(screen)
               if has_state(n, pyatspi.STATE_FOCUSABLE) and not n.name]
    if unnamed:
        fail("focusable nodes without a name on the media screen: %r" % unnamed)

    # Each stop in turn takes the focus, as Tab would give it, and is heard
    # by its name there (a tile by the control the keyboard is on).
    stops = [n for n in walk(screen) if has_state(n, pyatspi.STATE_FOCUSABLE)]
    if not any(n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name in PHOTOS for n in stops):
        fail("no tile among the media screen's stops: %r" % [(n.getRoleName(), n.name) for n in stops])
    heard = 0
    for stop in stops:
        try:
            if not stop.queryComponent().grabFocus():
                continue
        except NotImplementedError:
            continue
        node = wait_for("a stop in focus", lambda: focused_node(root), 20)
        if not node.name:
            fail("a stop in focus without a name: %s" % node.getRoleName())
        heard += 1
    if heard < 4:
        fail("only %d of the media screen's %d stops took the focus" % (heard, len(stops)))
    print("the media screen's stops heard: %d of %d" % (heard, len(stops)))


# ---- Tab and plain names ----
#
# Tab is pressed as a person presses it (a synthesized key), and what the
# focus lands on is read from the tree: every stop a screen offers, in the
# order it reads, each heard by a name no other stop there has; every action
# a row offers among them. No name or description anywhere holds markup.

TAB = 0xff09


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
        Atspi.generate_keyboard_event(TAB, None, Atspi.KeySynthType.SYM)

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
        wanted += [item, "Show %s in the file manager" % item, "What is this? " + item]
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
    """Media: every tile's controls, once each, by Tab."""
    screen = wait_for("the media screen", lambda: screen_node(root, "Media"))
    no_markup(root, "on media")
    def photo(node):
        # A tile goes by its photo's name, or by its control's while it has the keyboard.
        return next((p for p in PHOTOS if node.name == p or node.name.endswith(": " + p)), None)
    tiles = [n for n in nodes(screen, pyatspi.ROLE_CHECK_BOX) if photo(n)]
    if len(tiles) != len(PHOTOS):
        fail("the tiles are not all there: %r" % [n.name for n in tiles])
    def actions(node):
        interface = node.queryAction()
        return [interface.getName(i) for i in range(interface.nActions)]
    # The photo that stays has no box to tick.
    kept = [photo(n) for n in tiles if "Toggle" not in actions(n)]
    if len(kept) != 1:
        fail("one photo stays, not %r" % kept)
    stops = tab_walk(root, screen, first(screen, predicate=lambda n: has_state(n, pyatspi.STATE_FOCUSABLE)))
    distinct_names(stops, "on media")
    wanted = []
    for photo in PHOTOS:
        wanted += ["Preview: " + photo, "Show in the file manager: " + photo]
        if photo not in kept:
            wanted += ["Mark: " + photo, "Keep this: " + photo]
    reached(stops, wanted, "on media")
    print("media by Tab: %r" % [name for _, name in stops])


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


# ---- Where the keyboard lands ----
#
# After each action the focus is on a control of what the person now sees,
# heard by a name: the new screen's first control after a sidebar item, the
# place a row stood once it left, the opener once an alert closes. Keys are
# sent as a keyboard sends them.

RETURN = 0xff0d
SPACE = 0x20


def key(sym):
    Atspi.generate_keyboard_event(sym, None, Atspi.KeySynthType.SYM)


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
