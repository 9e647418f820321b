#!/usr/bin/python3
"""Works the window with the keyboard under a real screen reader, Orca, and checks what it says.

Runs the program under a display of its own (see desktop_session) in an Orca session (see
orca_session: Openbox, a silent speech server, Orca with braille off, which writes each utterance
into its debug output as "SPEECH OUTPUT: '...'"), with the program's numbers in the Russian form.
Then it presses the keys of orca_sequence, the same as the web page's Orca test presses, and
checks what Orca says after each: every control's name, role, state and value; each result notice
once and where the focus went; a refused input's box once; the colour list's and the plot's
menu's items one by one; the help's toggle and the help text line by line. Exits 77 (a skip for
CTest) with a message where Orca, or the display and the screen-reader interface, cannot be had.

Usage: orca_test.py PATH/TO/Project1
"""

import os

from desktop_session import Checks, main, program_command, program_window
from orca_sequence import WINDOW_NAME, DesktopSpeech, run_sequence
from orca_session import Desynchronised, OrcaSession


def inside(program):
    import pyatspi

    checks = Checks()
    speech = DesktopSpeech()
    session = OrcaSession(checks, speech.announcement)
    try:
        if not session.start_desktop():
            return checks.result()
        # The program under a Russian locale for numbers, so that it writes the decimal comma (Qt
        # takes the locale from the environment, installed or not); Orca keeps its English.
        program_env = dict(session.env, LANG="C.UTF-8", LC_NUMERIC="ru_RU.UTF-8")
        program_env.pop("LC_ALL", None)
        window_app = session.start(program_command(program), env=program_env)
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return checks.result()
        edit1 = window.getChildAtIndex(3)
        # The window manager has made the window active, so the speed field has the focus.
        checks.wait_for(lambda: edit1.getState().contains(pyatspi.STATE_FOCUSED),
                        "the focus in the speed field")
        session.start_orca()
        # Orca starts by reading the window and the control that has the focus.
        session.said(0, speech.start, "Orca's start")
        run_sequence(session.key, speech)
    except Desynchronised:
        pass  # already counted as a failure
    finally:
        session.close()
    return checks.result()


if __name__ == "__main__":
    main(
        __file__,
        inside,
        tools=(("orca", "orca"), ("openbox", "openbox"), ("xdotool", "xdotool"),
               ("speech-dispatcher", "speech-dispatcher")),
        timeout=240,
    )
