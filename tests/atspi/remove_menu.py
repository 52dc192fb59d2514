"""The playlist's removal menu as a screen reader meets it: opened by the remove button's action,
shown with its three commands, and a command chosen by its action does what a click does.

    remove_menu.py PROGRAM MP3_FILE COMMAND ROW...

PROGRAM starts with three copies of MP3_FILE in its playlist (a.mp3, b.mp3, c.mp3); the second row
is selected through the list's table interface, COMMAND is chosen, and the rows left must be ROW...
"""

import os
import shutil
import sys
import tempfile

import pyatspi

from atspi_session import AccessibilitySession, CheckFailed, check, do_default_action, find_all, \
    find_one, is_showing, run, wait_for

REMOVE_BUTTON = "Remove MP3 files from the list "
COMMANDS = ["Selected", "All but selected", "All"]


def playlist_rows(playlist):
    return [playlist.getChildAtIndex(i).name for i in range(playlist.childCount)]


def check_removal(program, mp3_file, command, rows_left):
    folder = tempfile.mkdtemp(prefix="atspi-files-")
    try:
        files = []
        for name in ("a.mp3", "b.mp3", "c.mp3"):
            files.append(os.path.join(folder, name))
            shutil.copyfile(mp3_file, files[-1])
        with AccessibilitySession(program, files) as session:
            choose_through_the_bus(session.application(), command, rows_left)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def choose_through_the_bus(app, command, rows_left):
    playlist = wait_for("the playlist with three rows", lambda: find_one(
        app, pyatspi.ROLE_LIST, "Playlist", showing=True))
    wait_for("three rows", lambda: playlist.childCount == 3)
    check(playlist_rows(playlist) == ["1. a.mp3", "2. b.mp3", "3. c.mp3"],
          f"rows {playlist_rows(playlist)}")
    check(playlist.queryTable().addRowSelection(1), "the second row could not be selected")
    wait_for("the second row selected", lambda: playlist.queryTable().isRowSelected(1))

    button = find_one(app, pyatspi.ROLE_PUSH_BUTTON, REMOVE_BUTTON, showing=True)
    check(button is not None, f"no button {REMOVE_BUTTON!r}")
    do_default_action(button)

    menu = wait_for("the removal menu, showing", lambda: find_one(
        app, pyatspi.ROLE_POPUP_MENU, showing=True))
    items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    check([item.name for item in items] == COMMANDS,
          f"menu items {[item.name for item in items]}")
    for item in items:
        check(item.getRole() == pyatspi.ROLE_MENU_ITEM,
              f"{item.name!r} is a {pyatspi.Accessible.getRoleName(item)}")
        check(is_showing(item), f"{item.name!r} is not showing")
        check(item.parent == menu, f"{item.name!r} has another parent")
    check(menu.parent == app, "the menu's parent is not the application")

    do_default_action(items[COMMANDS.index(command)])

    wait_for("the menu closed", lambda: not find_all(app, pyatspi.ROLE_POPUP_MENU, showing=True))
    try:
        wait_for(f"the rows {rows_left}", lambda: playlist_rows(playlist) == rows_left)
    except CheckFailed as failure:
        raise CheckFailed(f"{failure}; the rows are {playlist_rows(playlist)}") from None


if __name__ == "__main__":
    program, mp3_file, command = sys.argv[1:4]
    run(lambda: check_removal(program, mp3_file, command, sys.argv[4:]))
