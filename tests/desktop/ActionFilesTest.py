#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
"""The file managers' "Resize photos" actions, as each file manager reads them.

Every action file is checked by its file manager's rules (desktop-file-validate
for the desktop entry, py_compile for the nautilus-python extension, an XML
parser for Thunar's uca.xml, the keys each of Dolphin, Caja and Nemo needs for
their own desktop-file forms); every command line is then run as the file
manager runs it, its %F filled with two photos and a folder, on the offscreen
platform: the outputs are the preset's, and the settings file is unchanged.

    ActionFilesTest.py SOURCE_DIR SKALORA_RESIZE SKALORA_RESIZE_WINDOW MAKE_TEST_PHOTO
"""

import importlib.util
import os
import py_compile
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import types
import xml.etree.ElementTree as ElementTree

source, program, window_program, make_photo = sys.argv[1:5]
actions = os.path.join(source, "app/desktop/file-managers")
failures = []

# What each built-in promises for a 3000 × 2000 photo, a 2000 × 3000 one and
# a 1000 × 800 one in the folder: its suffix and the three sizes.
PROMISES = {
    "for-email": ("-email", [(1600, 1067), (1067, 1600), (1000, 800)]),
    "for-web": ("-web", [(2048, 1365), (1365, 2048), (1000, 800)]),
    "full-hd": ("-hd", [(1620, 1080), (720, 1080), (1000, 800)]),
    "thumbnail": ("-thumb", [(320, 213), (213, 320), (320, 256)]),
}
USERS_PRESET = "My Blog"


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def desktop_groups(path):
    """A desktop-entry-syntax file as {group: {key: value}}; duplicate keys fail."""
    groups, group = {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                group = line[1:-1]
                if group in groups:
                    fail(f"{path}:{number}: group [{group}] twice")
                groups[group] = {}
            elif "=" in line and group is not None:
                key, value = line.split("=", 1)
                if key in groups[group]:
                    fail(f"{path}:{number}: key {key} twice")
                groups[group][key] = value
            else:
                fail(f"{path}:{number}: neither a group nor a key: {line}")
    return groups


def needs(path, group, keys):
    for key in keys:
        if key not in group:
            fail(f"{path}: lacks {key}")


def takes_photos_and_folders(path, value):
    types_ = set(filter(None, value.split(";")))
    photos = {"image/jpeg", "image/heic", "image/heif", "image/avif", "image/png", "image/tiff", "image/webp"}
    if types_ != photos | {"inode/directory"}:
        fail(f"{path}: shown for {sorted(types_)}, not for photos and folders")


# Each action's command line (as its file manager would split it), by form.
commands = []

# The desktop entry: the freedesktop validator.
entry = os.path.join(source, "app/desktop/skalora-resize.desktop")
if subprocess.run(["desktop-file-validate", entry]).returncode != 0:
    fail(f"{entry}: desktop-file-validate")
groups = desktop_groups(entry)
for action in filter(None, groups["Desktop Entry"].get("Actions", "").split(";")):
    group = groups.get(f"Desktop Action {action}", {})
    needs(entry, group, ["Name", "Exec"])
    commands.append(("desktop entry", action, shlex.split(group.get("Exec", ""))))

# Dolphin: a KDE service menu (Type=Service, its actions in [Desktop Action]).
dolphin = os.path.join(actions, "dolphin/skalora-resize.desktop")
groups = desktop_groups(dolphin)
main = groups.get("Desktop Entry", {})
needs(dolphin, main, ["Type", "MimeType", "Actions", "X-KDE-Submenu"])
if main.get("Type") != "Service":
    fail(f"{dolphin}: Type is not Service")
takes_photos_and_folders(dolphin, main.get("MimeType", ""))
for action in filter(None, main.get("Actions", "").split(";")):
    group = groups.get(f"Desktop Action {action}", {})
    needs(dolphin, group, ["Name", "Exec"])
    commands.append(("Dolphin", action, shlex.split(group.get("Exec", ""))))

# Caja: caja-actions' desktop files, a menu listing its actions by their ids.
caja = os.path.join(actions, "caja")
caja_ids = {name[:-len(".desktop")] for name in os.listdir(caja) if name.endswith(".desktop")}
for name in sorted(os.listdir(caja)):
    path = os.path.join(caja, name)
    groups = desktop_groups(path)
    main = groups.get("Desktop Entry", {})
    needs(path, main, ["Type", "Name"])
    if main.get("Type") == "Menu":
        for item in filter(None, main.get("ItemsList", "").split(";")):
            if item not in caja_ids:
                fail(f"{path}: lists {item}, which is no action here")
        continue
    if main.get("Type") != "Action":
        fail(f"{path}: Type is neither Menu nor Action")
    for profile in filter(None, main.get("Profiles", "").split(";")):
        group = groups.get(f"X-Action-Profile {profile}", {})
        needs(path, group, ["Exec", "MimeTypes"])
        takes_photos_and_folders(path, group.get("MimeTypes", ""))
        commands.append(("Caja", name, shlex.split(group.get("Exec", ""))))

# Nemo: one .nemo_action a command.
nemo = os.path.join(actions, "nemo")
for name in sorted(os.listdir(nemo)):
    path = os.path.join(nemo, name)
    group = desktop_groups(path).get("Nemo Action", {})
    needs(path, group, ["Name", "Exec", "Selection", "Mimetypes"])
    takes_photos_and_folders(path, group.get("Mimetypes", ""))
    commands.append(("Nemo", name, shlex.split(group.get("Exec", ""))))

# Thunar: uca.xml's actions.
thunar = os.path.join(actions, "thunar/uca.xml")
for action in ElementTree.parse(thunar).getroot().findall("action"):
    for tag in ["name", "unique-id", "command", "patterns", "directories", "image-files"]:
        if action.find(tag) is None:
            fail(f"{thunar}: an action without <{tag}>")
    commands.append(("Thunar", action.findtext("unique-id"), shlex.split(action.findtext("command"))))

# The nautilus-python extension: compiled, then its menu made with stand-ins
# for the file manager's objects.
nautilus = os.path.join(actions, "nautilus/skalora-resize.py")
with tempfile.TemporaryDirectory() as scratch:
    py_compile.compile(nautilus, cfile=os.path.join(scratch, "compiled.pyc"), doraise=True)

work = tempfile.mkdtemp(prefix="skalora-actions-")
try:
    # The programs where the test's PATH finds them, with a settings file
    # beside them that chooses other things than any preset does.
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    for executable in (program, window_program):
        shutil.copy2(executable, bin_dir)
    settings = os.path.join(bin_dir, "Skalora.ini")
    with open(settings, "w") as f:
        f.write("[Settings]\nJpeg-Quality=30\nAdd to Filename=# \nSize=100\n"
                f"[Preset 1]\nName={USERS_PRESET}\nResize to=2\nSize=500\nAdd to Filename=blog_\nAdditionAt=0\n")
    settings_before = open(settings, "rb").read()
    environment = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
                       QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent",
                       LC_ALL="C", LANGUAGE="", XDG_RUNTIME_DIR=work)

    class FileInfo:
        def __init__(self, path, mime):
            self.path, self.mime = path, mime

        def get_uri_scheme(self):
            return "file"

        def get_mime_type(self):
            return self.mime

        def get_location(self):
            return types.SimpleNamespace(get_path=lambda: self.path)

    class MenuItem:
        def __init__(self, name, label, tip, icon):
            self.name, self.label, self.submenu, self.handlers = name, label, None, []

        def set_submenu(self, menu):
            self.submenu = menu

        def connect(self, signal, handler, *data):
            self.handlers.append((handler, data))

    class Menu:
        def __init__(self):
            self.items = []

        def append_item(self, item):
            self.items.append(item)

    gi = types.ModuleType("gi")
    gi.repository = types.ModuleType("gi.repository")
    gi.repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
    gi.repository.Nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}), MenuItem=MenuItem,
                                                   Menu=Menu)
    sys.modules.update({"gi": gi, "gi.repository": gi.repository})
    os.environ["PATH"] = environment["PATH"]
    found = importlib.util.spec_from_file_location("skalora_nautilus", nautilus)
    extension = importlib.util.module_from_spec(found)
    found.loader.exec_module(extension)
    provider = extension.SkaloraResizeMenu()
    if provider.get_file_items([FileInfo("/x.txt", "text/plain")]):
        fail(f"{nautilus}: a menu for a text file")
    if not provider.get_file_items([FileInfo("/x.png", "image/png"), FileInfo("/y.heic", "image/heic")]):
        fail(f"{nautilus}: no menu for a PNG and a HEIC photo")
    menus = provider.get_file_items([FileInfo("/a.jpg", "image/jpeg"), FileInfo("/d", "inode/directory")])
    started = []
    extension.subprocess = types.SimpleNamespace(run=subprocess.run, SubprocessError=subprocess.SubprocessError,
                                                 Popen=lambda argv, **_: started.append(argv))
    labels = []
    for item in menus[0].submenu.items if menus else []:
        labels.append(item.label)
        for handler, data in item.handlers:
            handler(item, *data)
    for argv in started:
        # The files as Nautilus hands them: in the place of the %F of the other forms.
        commands.append(("Nautilus", argv[argv.index("--") + 1] if "--" in argv else argv[-1],
                         argv[:len(argv) - 2] + ["%F"]))
    if labels[:4] != ["For e-mail", "For the web", "Full HD", "Thumbnail"] or USERS_PRESET not in labels:
        fail(f"{nautilus}: the menu holds {labels}")

    # Every form offers every built-in, and a way to the window.
    for form in ["desktop entry", "Dolphin", "Caja", "Nemo", "Thunar", "Nautilus"]:
        offered = {argv[argv.index("--preset") + 1] for f, _, argv in commands if f == form and "--preset" in argv}
        if not set(PROMISES) <= offered:
            fail(f"{form}: offers {sorted(offered)}")
        chooses = [argv for f, _, argv in commands if f == form and "--choose" in argv]
        if form != "desktop entry" and chooses != [["skalora-resize", "--choose", "%F"]]:
            fail(f"{form}: its way to the window is {chooses}")

    def jpeg_size(path):
        data = open(path, "rb").read()
        at = 2
        while at < len(data):
            marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                height, width = struct.unpack(">HH", data[at + 5:at + 9])
                return width, height
            at += 2 + length
        return None

    run_once = {}
    for form, name, argv in commands:
        if "--choose" in argv:
            continue
        key = tuple(argv)
        if key in run_once:
            continue
        photos = os.path.join(work, "photos")
        shutil.rmtree(photos, ignore_errors=True)
        os.makedirs(os.path.join(photos, "folder"))
        for photo, size in [("wide.jpg", "3000x2000"), ("tall.jpg", "2000x3000"), ("folder/small.jpg", "1000x800")]:
            subprocess.run([make_photo, "baseline", size, os.path.join(photos, photo)], check=True)
        paths = [os.path.join(photos, "wide.jpg"), os.path.join(photos, "tall.jpg"), os.path.join(photos, "folder")]
        filled = [part for word in argv for part in (paths if word == "%F" else [word])]
        result = subprocess.run(filled, env=environment, cwd=work, timeout=60, capture_output=True, text=True)
        run_once[key] = True
        label = f"{form} {name}: {' '.join(argv)}"
        if result.returncode != 0:
            fail(f"{label}: exit {result.returncode}: {result.stderr}")
            continue
        preset = argv[argv.index("--preset") + 1]
        if preset == USERS_PRESET:
            outputs = {"blog_wide.jpg": (500, 333), "blog_tall.jpg": (500, 750), "folder/blog_small.jpg": (500, 400)}
        else:
            suffix, sizes = PROMISES[preset]
            outputs = {f"wide{suffix}.jpg": sizes[0], f"tall{suffix}.jpg": sizes[1],
                       f"folder/small{suffix}.jpg": sizes[2]}
        for output, size in outputs.items():
            path = os.path.join(photos, output)
            if not os.path.exists(path):
                fail(f"{label}: no {output}")
            elif jpeg_size(path) != size:
                fail(f"{label}: {output} is {jpeg_size(path)}, not {size}")
        # Besides the outputs, only the record of them in each folder.
        written = sorted(os.path.relpath(os.path.join(d, f), photos) for d, _, fs in os.walk(photos) for f in fs
                         if f != ".skalora-outputs")
        if len(written) != 6:
            fail(f"{label}: wrote {written}")
        print(f"ok: {label}")
    if len(run_once) < len(PROMISES) + 1:
        fail(f"only {len(run_once)} command lines ran")
    if open(settings, "rb").read() != settings_before:
        fail("the settings file was changed")
finally:
    shutil.rmtree(work, ignore_errors=True)

print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
