#!/usr/bin/python3
"""Asks the window's text controls every text question a screen reader asks, through AT-SPI.

Runs the program under a display of its own with Qt's AT-SPI bridge switched on (see
desktop_session). To the speed and angle fields ("10" and "45") it puts the text at, before and
after the offsets 0, 1, the length, one past it and -1 for every boundary (character, word start
and end, sentence start and end, line start and end), and to all four fields and the help text
the other text questions: a stretch of text, the caret, the selections, a character's extents and
the attribute run. Every answer must come within a second, and be the piece the boundary rules
give. Afterwards the program still serves: the angle field's text copied to the clipboard
through AT-SPI is read back from the clipboard by another X client.

Usage: text_questions_test.py PATH/TO/Project1
"""

import subprocess
import time

from desktop_session import Checks, end_process, main, program_command, program_window

WINDOW_NAME = "Полёт тела под углом к горизонту"
LIMIT = 1.0  # [s] the longest a screen reader may wait for an answer

# The boundaries of the AT-SPI text interface, by their numbers there.
BOUNDARIES = {
    "character": 0,
    "word start": 1,
    "word end": 2,
    "sentence start": 3,
    "sentence end": 4,
    "line start": 5,
    "line end": 6,
}


def expected_piece(text, side, boundary, offset):
    """The piece of a two-digit field's text, worked out by hand: the field is one word, one
    sentence and one line; -1 stands for the end; a character is one digit, the one at the end
    is the empty text there; no piece before or after is the empty text at the start or end; an
    offset past the end has no piece at all."""
    length = len(text)
    if offset == -1:
        offset = length
    if offset > length:
        return ("", -1, -1)
    if boundary != "character":
        return {"at": (text, 0, length), "before": ("", 0, 0), "after": ("", length, length)}[side]
    index = {"at": offset, "before": offset - 1, "after": offset + 1}[side]
    if index < 0:
        return ("", 0, 0)
    if index >= length:
        return ("", length, length)
    return (text[index], index, index + 1)


class Unanswered(Exception):
    """The program gave no answer: it may be stuck, so nothing more is asked."""


def inside(program):
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    checks = Checks()
    check = checks.check
    # A call the program does not answer in time fails instead of waiting D-Bus's 25 seconds.
    Atspi.set_timeout(int(LIMIT * 1000 * 5), -1)

    window_app = subprocess.Popen(program_command(program))
    try:
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return 1
        shown = [window.getChildAtIndex(i) for i in range(window.childCount)]
        edit1, edit2, edit3, edit4, memo = (shown[i] for i in (3, 4, 13, 14, 24))

        def timed(what, question):
            """Asks, and checks that the answer came within the limit; Unanswered if none came."""
            started = time.monotonic()
            try:
                answer = question()
            except Exception as error:  # no answer: the call timed out or failed
                check(False, f"{what}: no answer ({error})")
                raise Unanswered from error
            took = time.monotonic() - started
            check(took <= LIMIT, f"{what}: answered after {took:.2f} s")
            return answer

        try:
            ask_everything(timed, check, (edit1, edit2, edit3, edit4, memo))
        except Unanswered:
            pass  # already counted as a failure; whether the program still serves is seen below

        # Still serving: the angle copied through AT-SPI, and read back by another client.
        try:
            timed("copy the angle", lambda: edit2.queryEditableText().copyText(0, 2))
            pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                    capture_output=True, text=True, timeout=10).stdout
        except (Unanswered, subprocess.TimeoutExpired):
            pasted = None
        check(pasted == "45", f"the clipboard holds {pasted!r}, not the angle")
    finally:
        end_process(window_app)

    return checks.result()


def ask_everything(timed, check, controls):
    """The questions, each timed; the first left unanswered ends them (Unanswered)."""
    edit1, edit2 = controls[0], controls[1]
    # The 70 questions of the text at an offset, and as many before and after it.
    for edit, text in ((edit1, "10"), (edit2, "45")):
        questions = edit.queryText()
        for side, ask in (("at", questions.getTextAtOffset),
                          ("before", questions.getTextBeforeOffset),
                          ("after", questions.getTextAfterOffset)):
            for name, boundary in BOUNDARIES.items():
                for offset in (0, 1, len(text), len(text) + 1, -1):
                    what = f"{edit.name}: {name} {side} {offset}"
                    answer = timed(what, lambda: ask(offset, boundary))
                    got = (answer[0], answer[1], answer[2])
                    wanted = expected_piece(text, side, name, offset)
                    check(got == wanted, f"{what}: {got}, not {wanted}")

    # The other questions, to every field and to the help text.
    for edit in controls:
        questions = edit.queryText()
        count = timed(f"{edit.name}: count", lambda: questions.characterCount)
        whole = timed(f"{edit.name}: text", lambda: questions.getText(0, -1))
        check(len(whole) == count, f"{edit.name}: the whole text")
        timed(f"{edit.name}: caret", lambda: questions.caretOffset)
        selections = timed(f"{edit.name}: selections", lambda: questions.getNSelections())
        for index in range(selections):
            timed(f"{edit.name}: selection {index}", lambda: questions.getSelection(index))
        for offset in (0, count - 1, count, -1):
            timed(f"{edit.name}: extents at {offset}",
                  lambda: questions.getCharacterExtents(offset, 0))
            run = timed(f"{edit.name}: attributes at {offset}",
                        lambda: questions.getAttributeRun(offset, True))
            # A run holds the character it is asked for (a field's one run is all of it).
            if 0 <= offset < count:
                check(run[1] <= offset < run[2], f"{edit.name}: attribute run {run[1:]} at "
                                                 f"{offset}")
        for boundary in (1, 3, 5):
            timed(f"{edit.name}: boundary {boundary} at the end",
                  lambda: questions.getTextAtOffset(count, boundary))



if __name__ == "__main__":
    main(__file__, inside, tools=(("xclip", "xclip"),))
