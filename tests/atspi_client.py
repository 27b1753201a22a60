# SPDX-License-Identifier: MIT
"""A screen reader's view of Tarnek, through AT-SPI alone.

Run inside a private D-Bus session (dbus-run-session) with DISPLAY set:

    atspi_client.py PATH/TO/Tarnek

Switches accessibility on as a screen reader does (org.a11y.Status
ScreenReaderEnabled on the accessibility bus), starts the program, and reads
and drives its window through AT-SPI only: roles, names, relations, states,
the field's text; sets the field's text and presses buttons by their actions.
Prints one "PASS: ..." or "FAIL: ..." line per check, what it heard, and
"DONE" when it got to the end.
"""

import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# libatspi 2.46 marks the action name getter deprecated without a
# replacement of the same meaning.
warnings.simplefilter("ignore", DeprecationWarning)

TITLE = "Tarnek-Barcode generator. Vers:1 Sept 20b"
PROMPT = "What do you want put in the barcode?"
NOT_CODABLE = "Code 128 (scheme B) cannot put one of those characters in a barcode"
CHK_CODE_DATA = "Data in barcode   /   checksum character. (Above this line)"
BELOW = "Below:  ALL of the characters in the barcode:"

# The labels that show, in the order of the window's tree (the order a
# screen reader's review reads them), with the four results and the error
# message given for each picture.
def shown_labels(whole, data, check, error=""):
    return [
        whole, whole, data, check,
        "Code 128 barcodes generator",
        "from graphicore.github.io",
        PROMPT,
        "" if error else CHK_CODE_DATA,
        "( PJJ123C should create",
        "barcode with \u00ccPJJ123CW\u00ce   )",
        "https://graphicore.github.io/librebarcode/",
        error,
        "< click me!",
        BELOW,
    ]


failures = 0


def check(ok, what, detail=""):
    global failures
    if ok:
        print(f"PASS: {what}", flush=True)
    else:
        failures += 1
        print(f"FAIL: {what}{': ' + detail if detail else ''}", flush=True)
    return ok


def heard(acc):
    """What a screen reader announces for an object: its role and name."""
    return f'{role_name(acc)} "{acc.get_name()}"'


def role_name(acc):
    """The role's name, as libatspi names it; libatspi 2.56 and later name the
    push button role "button"."""
    return "push button" if acc.get_role() == Atspi.Role.PUSH_BUTTON else acc.get_role_name()


def text_of(acc):
    """The whole text of an object with the Text interface. Called through the
    interface: PyGObject 3.50 and later give Accessible a get_text of its own
    (which returns the interface)."""
    return Atspi.Text.get_text(acc, 0, -1)


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def descendants(acc):
    for child in children(acc):
        if child is not None:
            yield child
            yield from descendants(child)


def has_state(acc, state):
    return acc.get_state_set().contains(state)


def showing(acc):
    return has_state(acc, Atspi.StateType.SHOWING) or has_state(acc, Atspi.StateType.VISIBLE)


def wait_for(what, timeout=10.0):
    """Polls what() until it yields something true, or None after timeout."""
    end = time.monotonic() + timeout
    while True:
        result = what()
        if result or time.monotonic() > end:
            return result or None
        time.sleep(0.1)


def switch_accessibility_on():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    args = ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", args), None, Gio.DBusCallFlags.NONE, 10000, None)
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          "Get", GLib.Variant("(ss)", args[:2]), None,
                          Gio.DBusCallFlags.NONE, 10000, None)
    return reply.unpack()[0]


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def press(button):
    # Through the Action interface, as text_of goes through Text.
    for i in range(Atspi.Action.get_n_actions(button)):
        if Atspi.Action.get_action_name(button, i) == "Press":
            return Atspi.Action.do_action(button, i)
    return False


def labels(window):
    return [c.get_name() for c in children(window)
            if c.get_role() == Atspi.Role.LABEL and showing(c)]


def expect_labels(window, expected, what):
    seen = wait_for(lambda: labels(window) == expected and expected, timeout=5.0)
    check(seen is not None, what, f"heard {labels(window)!r}")
    # Where the label offers its text as a text too, it is the same.
    for c in children(window):
        if c.get_role() == Atspi.Role.LABEL and showing(c) and "Text" in c.get_interfaces():
            text = text_of(c)
            check(text == c.get_name(), f'label text "{text}" is its name')


def main():
    exe = sys.argv[1]
    check(switch_accessibility_on() is True, "screen reader switched on before the program starts")
    proc = subprocess.Popen([exe])
    try:
        run(proc)
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(10)
    print("DONE" if failures == 0 else f"DONE with {failures} failures", flush=True)


def run(proc):
    app = wait_for(lambda: application(proc.pid), timeout=15.0)
    if not check(app is not None, "the program appears on the accessibility bus"):
        return
    window = wait_for(lambda: next((w for w in children(app) if w.get_name() == TITLE), None))
    if not check(window is not None, f'a window named "{TITLE}"'):
        return
    print(f"heard: {heard(window)}")
    check(window.get_role() == Atspi.Role.FRAME, "the window is a frame", window.get_role_name())

    kids = children(window)
    entries = [c for c in kids if has_state(c, Atspi.StateType.EDITABLE)]
    if not check(len(entries) == 1, "one editable field"):
        return
    entry = entries[0]
    print(f"heard: {heard(entry)}, \"{text_of(entry)}\"")
    check(entry.get_role() in (Atspi.Role.ENTRY, Atspi.Role.TEXT), "the field is a text entry",
          entry.get_role_name())
    check(entry.get_name() == PROMPT, "the field is named by its prompt", entry.get_name())
    labelled_by = [r.get_target(i).get_name() for r in entry.get_relation_set()
                   if r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                   for i in range(r.get_n_targets())]
    check(labelled_by == [PROMPT], "the field is labelled by the prompt", repr(labelled_by))
    check(text_of(entry) == "Welcome!", "the field's text", text_of(entry))
    # Xvfb has no window manager to activate the window; xdotool does what
    # it would. The keyboard focus is then in the field.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                    "^Tarnek-Barcode generator", "windowfocus", "--sync"],
                   check=False, stdout=subprocess.DEVNULL, timeout=15)
    focused = wait_for(lambda: has_state(entry, Atspi.StateType.FOCUSED), timeout=5.0)
    check(focused is not None, "the field has the keyboard focus when the window is active")

    buttons = [c for c in kids if c.get_role() == Atspi.Role.PUSH_BUTTON and showing(c)]
    names = [b.get_name() for b in buttons]
    for b in buttons:
        print(f"heard: {heard(b)}")
    check(names == ["Convert to Code 128 (B) barcode", "Quit", "Program requirements"],
          "the three buttons, named by their captions", repr(names))
    hidden = [c.get_name() for c in kids if not showing(c)]
    check(sorted(hidden) == ["buTstCalcValue", "laDebugRoutinesOutput"],
          "only the hidden tester's controls are not showing", repr(hidden))
    convert, quit_button, requirements = buttons

    for name in labels(window)[:4]:
        print(f'heard: label "{name}"')
    expect_labels(window, shown_labels("\u00ccWelcome!q\u00ce", "Welcome!", "q"),
                  "the results of the start-up picture")

    # Tab moves the focus through the buttons to the two results and back to
    # the field; the reader hears each move, the results by their text.
    focus_moves = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            focus_moves.append(heard(event.source))

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    subprocess.run(["xdotool", "key", "--delay", "150", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"],
                   check=False, timeout=15)
    context = GLib.MainContext.default()
    whole = "\u00ccWelcome!q\u00ce"
    expected_moves = ['push button "Convert to Code 128 (B) barcode"', 'push button "Quit"',
                      'push button "Program requirements"', f'label "{whole}"',
                      f'label "{whole}"', heard(entry)]

    def heard_all():
        while context.iteration(False):
            pass
        return len(focus_moves) >= len(expected_moves)

    wait_for(heard_all, timeout=5.0)
    listener.deregister("object:state-changed:focused")
    for move in focus_moves:
        print(f"heard focus: {move}")
    check(focus_moves == expected_moves, "Tab's focus moves are heard, the results' too",
          repr(focus_moves))

    # Typing is not needed: the field's text is set and the button pressed
    # through AT-SPI.
    check(Atspi.EditableText.set_text_contents(entry, "PJJ123C"), "setting the field's text")
    check(text_of(entry) == "PJJ123C", "the field holds the new text", text_of(entry))
    check(press(convert), "pressing the convert button")
    expect_labels(window, shown_labels("\u00ccPJJ123CW\u00ce", "PJJ123C", "W"),
                  "the results for PJJ123C, \u00ccPJJ123CW\u00ce")

    Atspi.EditableText.set_text_contents(entry, "\u00e9")
    press(convert)
    expect_labels(window, shown_labels("", "", "", NOT_CODABLE), "the error message for \u00e9")

    # The requirements note is a message box the reader can read and close.
    check(press(requirements), "pressing the requirements button")
    box = wait_for(lambda: next((w for w in children(app) if w.get_name() == "Tarnek"), None))
    if check(box is not None, 'a message box named "Tarnek"'):
        print(f"heard: {heard(box)}")
        # A reader announces an alert as it opens, and reads its text.
        check(box.get_role() == Atspi.Role.ALERT, "the box is an alert", box.get_role_name())
        texts = [c.get_name() for c in descendants(box) if c.get_role() == Atspi.Role.LABEL]
        check(any(t.startswith("To use this program, your computer will need") for t in texts),
              "the box's note", repr(texts))
        ok = [c for c in descendants(box) if c.get_role() == Atspi.Role.PUSH_BUTTON]
        check([b.get_name() for b in ok] == ["OK"], "the box's one button, OK")
        if ok:
            press(ok[0])
            gone = wait_for(lambda: not any(w.get_name() == "Tarnek" and showing(w)
                                            for w in children(app) if w is not None))
            check(gone is not None, "OK closes the box")

    check(press(quit_button), "pressing the quit button")
    try:
        code = proc.wait(10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "the quit button ends the program with exit code 0", repr(code))


if __name__ == "__main__":
    main()
