#!/usr/bin/python3
"""The web page under a real screen reader: Orca on Chromium, as a blind student would use it.

Serves the page's folder on 127.0.0.1 and opens it in Chromium, headed, under a display of its
own with its own AT-SPI bus (see tests/accessibility/desktop_session), the browser's language
Russian (so the numbers have the decimal comma, as the desktop test's locale gives them), its
accessibility on. In an Orca session (tests/accessibility/orca_session: Openbox, a silent speech
server, Orca's debug output read) it presses the keys of tests/accessibility/orca_sequence, the
same as on the desktop, and checks what Orca says after each, in the page's speech forms below:
every control's name, role and value, each result notice once, the refused input's box once, the
colour list's and the plot's menu's items one by one; and that Orca never leaves its focus mode
for its browse mode, where the keys would no longer reach the program. Exits 77 (a skip for
CTest) where Chromium, Orca or the display cannot be had.

Usage: page_orca_test.py [SITE]; without SITE the folder is $FLIGHT_WEB_SITE (scripts/test-web
sets it to the page it has just built), and without either the test is a skip.
"""

import json
import os
import re
import shutil
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "accessibility"))
from desktop_session import Checks, main  # noqa: E402
from orca_sequence import WINDOW_NAME, run_sequence  # noqa: E402
from orca_session import Desynchronised, OrcaSession  # noqa: E402


WAIT_FOR_PAGE = 90.0  # [s] the longest the page may take to load and start on a busy machine


class PageSpeech:
    """How Orca speaks the page: Chromium's tree of the page's mirror of the window."""

    # A line that names a role: the focus has come to a control, a box or the window.
    announcement = re.compile(
        r"( frame| entry .*| push button| combo box| check box( not)? checked)\.$|^\S+ dialog ")
    start = [f"{WINDOW_NAME} - Chromium frame.", "Начальная скорость, м/с entry 10."]

    def field(self, name, value, read_only=False):
        """A field as the focus comes to it: its name, role and value."""
        return [f"{name} {'read only entry' if read_only else 'entry'} {value}."]

    def menu_closed(self, focused):
        return focused

    def colour_list(self, colour):
        return ["Цвет траектории combo box.", f"{colour}."]

    def list_opened(self, items, colour):
        return [f"List with {items} items", f"{colour}."]

    def box(self, caption, text):
        return [f"{caption} dialog {text}", "OK push button."]

    def box_closed(self, focused):
        return focused

    menu_opened = ["menu."]
    typed_over_selection = []  # the mirrored field shows no selection

    def notice(self, text):
        return text  # the live region's text

    # The help text is mirrored as a text area the focus does not move in: not read by lines.
    help_reading = False


def browser():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return name
    return None


def inside(site):
    import pyatspi

    checks = Checks()
    speech = PageSpeech()
    session = OrcaSession(checks, speech.announcement)
    try:
        if not session.start_desktop():
            return checks.result()
        # The page test's server, imported only when there is a page to serve: it needs
        # Selenium, which the desktop's test run does not install.
        from page_test import serve  # pylint: disable=import-outside-toplevel

        server = serve(site)
        url = "http://127.0.0.1:%d/" % server.server_port
        # Russian for the page (navigator.language, so the decimal comma); Orca keeps English.
        page_env = dict(session.env, LANGUAGE="ru", LANG="ru_RU.UTF-8")
        page_env.pop("LC_ALL", None)
        command = [browser(), "--test-type", "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--force-renderer-accessibility", "--use-angle=swiftshader",
                   "--enable-unsafe-swiftshader", "--window-size=1280,800",
                   "--window-position=0,0", "--lang=ru-RU",
                   "--user-data-dir=" + os.path.join(session.scratch, "chromium"), url]
        # The page's language is the first of the profile's languages.
        profile = os.path.join(session.scratch, "chromium", "Default")
        os.makedirs(profile)
        with open(os.path.join(profile, "Preferences"), "w") as f:
            json.dump({"intl": {"accept_languages": "ru-RU,ru"}}, f)
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium refuses to run as root otherwise
        session.start(command, env=page_env, log="chromium.log")

        def speed_field():
            """The mirrored speed field in Chromium's tree, once the page's program is up."""
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name.lower().startswith("chrom"):
                    found = pyatspi.findDescendant(
                        app, lambda x: x is not None and x.name == "Начальная скорость, м/с")
                    if found is not None:
                        return found
            return None

        if not checks.wait_for(speed_field, "the page's speed field in Chromium",
                               WAIT_FOR_PAGE):
            return checks.result()
        session.start_orca()
        session.said(0, speech.start, "Orca's start")
        run_sequence(session.key, speech)
    except Desynchronised:
        pass  # already counted as a failure
    finally:
        if session.transcript is not None:
            browse = [line for line in session.transcript.since(0) if "Browse mode" in line]
            checks.check(not browse, f"Orca stays in focus mode (said {browse})")
        session.close()
    return checks.result()


if __name__ == "__main__":
    if len(sys.argv) == 1:
        site = os.environ.get("FLIGHT_WEB_SITE", "")
        if not os.path.exists(os.path.join(site, "index.html")):
            print("SKIP: no web page to read (FLIGHT_WEB_SITE names none; scripts/test-web "
                  "builds it and runs this test)")
            sys.exit(77)
        sys.argv.append(site)
    if len(sys.argv) == 2 and browser() is None:
        print("SKIP: Chromium is not installed (Debian package chromium)")
        sys.exit(77)
    main(
        __file__,
        inside,
        tools=(("orca", "orca"), ("openbox", "openbox"), ("xdotool", "xdotool"),
               ("speech-dispatcher", "speech-dispatcher")),
        timeout=300,
    )
