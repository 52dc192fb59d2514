"""The level strip and the mark's readout as a screen reader meets them: a picture named "Sound
level" whose description reads the span it shows and then the mark, as the line of text under it
reads the mark once one is set; Delete, with the seek bar focused, makes the mark a range to
remove, which the description then lists and the readout counts.

    level_strip.py PROGRAM MP3_FILE

PROGRAM starts with MP3_FILE in its playlist and nothing playing.
"""

import re
import sys

import pyatspi

from atspi_session import AccessibilitySession, check, do_default_action, find_all, find_one, \
    run, wait_for

READOUT = re.compile(r"Mark 0:0\d\.\d\d \u2013 0:0\d\.\d\d \(\d\.\d\d s\)")
REMOVED = re.compile(r"No mark; Removed (0:0\d\.\d\d) \u2013 (0:0\d\.\d\d)")
COUNTED = re.compile(r"1 removed \(0:0\d\.\d\d\) \u00b7 plays 0:0\d\.\d\d")
DELETE_KEYSYM = 0xFFFF
SHOWING = re.compile(r"Showing 0:00\.00 \u2013 (0:0\d\.\d\d); (.*)")


def press(app, name):
    button = wait_for(f"the button {name!r}",
                      lambda: find_one(app, pyatspi.ROLE_PUSH_BUTTON, name, showing=True))
    do_default_action(button)


def check_strip(program, mp3_file):
    with AccessibilitySession(program, [mp3_file]) as session:
        app = session.application()
        strip = wait_for("the level strip",
                         lambda: find_one(app, pyatspi.ROLE_IMAGE, "Sound level", showing=True))
        check(strip.description == "Showing 0:00.00 \u2013 0:00.00; No mark",
              f"before a file plays, the strip's description reads {strip.description!r}")
        check(find_one(app, pyatspi.ROLE_LABEL, "No mark") is not None,
              "no readout named 'No mark' before a mark is set")

        press(app, "Play Mp3")
        wait_for("the file's length in the strip's description",
                 lambda: SHOWING.fullmatch(strip.description)
                 and SHOWING.fullmatch(strip.description).group(1) != "0:00.00")
        check(SHOWING.fullmatch(strip.description).group(2) == "No mark",
              f"the strip's description reads {strip.description!r}")
        press(app, "Select Cut Start Point")
        press(app, "Select Cut End Point")
        wait_for("the mark in the strip's description",
                 lambda: not strip.description.endswith("No mark"))
        showing = SHOWING.fullmatch(strip.description)
        check(showing and READOUT.fullmatch(showing.group(2)),
              f"the strip's description reads {strip.description!r}")
        # The mark may still move while the end press arrives: the readout and the description
        # agree once it stands.
        wait_for("a readout label that reads the mark of the strip's description",
                 lambda: (showing := SHOWING.fullmatch(strip.description))
                 and find_one(app, pyatspi.ROLE_LABEL, showing.group(2), showing=True))

        # Delete on the cut panel: the mark becomes a range to remove. Without a window manager
        # a click makes the window active: one on the volume bar, which the mark does not mind.
        volume = find_one(app, pyatspi.ROLE_SLIDER, "Volume", showing=True)
        check(volume is not None, "no slider 'Volume'")
        box = volume.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2,
                                            "b1c")
        wait_for("the volume bar focused",
                 lambda: volume.getState().contains(pyatspi.STATE_FOCUSED))
        pyatspi.Registry.generateKeyboardEvent(DELETE_KEYSYM, None, pyatspi.KEY_SYM)
        wait_for("the range in the strip's description",
                 lambda: (showing := SHOWING.fullmatch(strip.description))
                 and REMOVED.fullmatch(showing.group(2)))
        wait_for("a readout label that counts the range",
                 lambda: any(COUNTED.fullmatch(label.name or "")
                             for label in find_all(app, pyatspi.ROLE_LABEL, showing=True)))


if __name__ == "__main__":
    run(lambda: check_strip(sys.argv[1], sys.argv[2]))
