"""The text boxes of the divide and join panels as a screen reader meets them: each named after the
button or label it belongs to, so that a box is more than "text" when the focus lands on it.

    box_names.py PROGRAM
"""

import sys

import pyatspi

from atspi_session import AccessibilitySession, check, do_default_action, find_all, find_one, \
    run, wait_for

# Qt reports a line edit as a text or an entry, by version.
BOX_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)

PANELS = {
    "Divide Mp3 Files": ["Mp3 file to divide", "Folder for the parts", "Parts to divide"],
    "Join Mp3 Files": ["Mp3 file 1", "Mp3 file 2"],
}


def showing_boxes(app):
    return [box for role in BOX_ROLES for box in find_all(app, role, showing=True)]


def check_names(program):
    with AccessibilitySession(program) as session:
        app = session.application()
        for switch, names in PANELS.items():
            button = wait_for(f"the button {switch!r}",
                              lambda: find_one(app, pyatspi.ROLE_PUSH_BUTTON, switch,
                                               showing=True))
            do_default_action(button)
            for name in names:
                wait_for(f"a box named {name!r} on the panel of {switch!r}",
                         lambda: any(box.name == name for box in showing_boxes(app)))
            unnamed = [box for box in showing_boxes(app) if not box.name]
            check(not unnamed, f"{len(unnamed)} boxes without a name on the panel of {switch!r}")


if __name__ == "__main__":
    run(lambda: check_names(sys.argv[1]))
