"""The seek bar and the volume bar as a screen reader meets them: sliders whose value, range and step
it reads through the value interface, and whose value it can set as a drag would.

    sliders.py PROGRAM MP3_FILE

PROGRAM starts with MP3_FILE in its playlist and nothing playing; the volume starts where the
settings left it.
"""

import sys

import pyatspi

from atspi_session import AccessibilitySession, check, do_default_action, find_one, run, \
    wait_for


def check_sliders(program, mp3_file):
    with AccessibilitySession(program, [mp3_file]) as session:
        app = session.application()
        seek = wait_for("the seek bar", lambda: find_one(app, pyatspi.ROLE_SLIDER, "Seek",
                                                         showing=True))
        volume = wait_for("the volume bar", lambda: find_one(app, pyatspi.ROLE_SLIDER, "Volume",
                                                             showing=True))

        value = volume.queryValue()
        check((value.minimumValue, value.maximumValue, value.minimumIncrement) == (0, 1000, 10),
              f"the volume runs from {value.minimumValue} to {value.maximumValue} in steps of "
              f"{value.minimumIncrement}")
        value.currentValue = 250
        wait_for("the volume at 250", lambda: volume.queryValue().currentValue == 250)

        # Playing, the seek bar runs over the file's length in milliseconds.
        check(seek.queryValue().maximumValue == 0, "the seek bar has a length before Play")
        play = find_one(app, pyatspi.ROLE_PUSH_BUTTON, "Play Mp3", showing=True)
        check(play is not None, "no button 'Play Mp3'")
        do_default_action(play)
        wait_for("the seek bar over 2 seconds",
                 lambda: int(seek.queryValue().maximumValue) // 1000 == 2)
        check(seek.queryValue().minimumValue == 0, "the seek bar does not start at 0")


if __name__ == "__main__":
    run(lambda: check_sliders(sys.argv[1], sys.argv[2]))
