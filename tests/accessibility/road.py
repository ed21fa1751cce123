#!/usr/bin/python3
# The app's main road walked as a screen reader walks it: through the
# accessibility tree (AT-SPI) only, by names, roles and actions, never by
# coordinates. Welcome, tour, the home scan, a cleanup box ticked, unticked
# and ticked again by its Toggle action, the move confirmed, and the
# quarantine's put back; the files on disk are checked at each end. Then the
# look-alike photos: another photo chosen to stay and one ticked for the
# quarantine, by the tiles' actions alone, and every Tab stop of the media
# screen heard by a name.
#
# Usage: road.py APP PHOTO_MAKER. Runs inside a session bus with the
# accessibility bus up.
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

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

    act(wait_for("the Cleanup row", lambda: first(root, button, "Cleanup")), "Press")

    box = wait_for("the thumbnails' box", found_or_pressed(root, cleanup_box, "Scan"), 120)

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
    act(wait_for("the Quarantine row", past_celebration(lambda: first(root, button, "Quarantine"))), "Press")
    act(wait_for("Put back", past_celebration(lambda: first(root, button, "Put back"))), "Press")
    wait_for("the picture back in its place", lambda: os.path.isfile(picture), 30)
    with open(picture, "rb") as f:
        if f.read() != b"x" * 40960:
            fail("the picture came back changed")

    look_alikes(root, past_celebration)


def has_state(node, state):
    return node.getState().contains(state)


def focused_node(root):
    """The node that has the keyboard's focus, if the tree shows one."""
    found = nodes(root, predicate=lambda n: has_state(n, pyatspi.STATE_FOCUSED))
    return found[-1] if found else None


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


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print("FAILED: %s" % error, file=sys.stderr)
        sys.exit(1)
