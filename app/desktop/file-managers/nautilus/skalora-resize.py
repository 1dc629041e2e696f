# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME Files' (Nautilus') "Resize photos" submenu, for nautilus-python.

One entry a built-in preset, one that opens the window with the photos, and
one for each of the user's own presets (`skalora-resize --list-presets`),
shown only when every selected item is a local JPEG file or folder.
"""

import gettext
import subprocess

from gi.repository import GObject, Nautilus

# The program's own catalogue gives the names in the desktop's language.
_ = gettext.translation("skalora-resize", fallback=True).gettext

PROGRAM = "skalora-resize"
BUILT_IN = [
    ("for-email", "For e-mail"),
    ("for-web", "For the web"),
    ("full-hd", "Full HD"),
    ("thumbnail", "Thumbnail"),
]
TAKES = ("image/jpeg", "image/heic", "image/heif", "image/avif", "image/png", "image/tiff", "image/webp",
         "inode/directory")


def _users_presets():
    """The names of the user's own presets, as --list-presets gives them."""
    try:
        listing = subprocess.run([PROGRAM, "--list-presets"], capture_output=True, text=True, timeout=5,
                                 check=True).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    words = {word for word, _name in BUILT_IN}
    names = []
    for line in listing.splitlines():
        # The first column: a built-in's word, or the user's name (quoted when it has blanks).
        if line.startswith('"'):
            name = line[1:line.find('"', 1)]
        else:
            name = line.split(" ", 1)[0]
        if name and name not in words:
            names.append(name)
    return names


class SkaloraResizeMenu(GObject.GObject, Nautilus.MenuProvider):
    def _run(self, _item, arguments, files):
        paths = [f.get_location().get_path() for f in files]
        subprocess.Popen([PROGRAM] + arguments + paths, start_new_session=True)

    def get_file_items(self, *arguments):
        # Nautilus 43 (extension API 4.0) passes the files; older ones the window too.
        files = arguments[-1]
        if not files or not all(f.get_uri_scheme() == "file" and f.get_mime_type() in TAKES for f in files):
            return []
        top = Nautilus.MenuItem(name="SkaloraResize::Menu", label=_("Resize photos"), tip="", icon="skalora-resize")
        menu = Nautilus.Menu()
        top.set_submenu(menu)
        entries = [(word, _(name), ["--preset", word, "--"]) for word, name in BUILT_IN]
        entries += [("user-" + name, name, ["--preset", name, "--"]) for name in _users_presets()]
        entries.append(("choose", _("Choose…"), ["--choose"]))
        for key, label, options in entries:
            item = Nautilus.MenuItem(name="SkaloraResize::" + key, label=label, tip="", icon="")
            item.connect("activate", self._run, options, files)
            menu.append_item(item)
        return [top]
