#!/usr/bin/env python3
"""The program as installed: `cmake --install` into a fresh prefix, the tree it lays out, the
print module apart from the program, the desktop entry and the metainfo, the package's documents
(copyright, changelog, manual pages), and two starts of the installed program, one from the
desktop entry and one from a terminal, each from an empty folder, each loading the print
module."""

import argparse
import filecmp
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
SPLASH_FRAMES = 156
START_TIMEOUT = 45  # the splash alone plays for 15.6 s

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def read_desktop_entry(path):
    entry = {}
    section = None
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            section = line.strip()
        elif section == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = value.strip()
    return entry


def button_pictures(build):
    """Every button picture the program asks for, as the build's list of pictures names it."""
    text = (build / "artwork" / "include" / "PictureNames.h").read_text(encoding="utf-8")
    return sorted(set(re.findall(r'"(image/[^"]+\.jpg)"', text)))


def data_folder_files(source):
    """The files the program keeps in its data folder, as base/DataFolderFiles.h names them."""
    text = (source / "base" / "DataFolderFiles.h").read_text(encoding="utf-8")
    return re.findall(r'inline constexpr char k\w+\[\] = "([^"]+)"', text)


def check_documents(prefix, source):
    """The copyright file, the Debian changelog and the manual pages a Debian package carries."""
    doc = prefix / "share" / "doc" / "telstation"
    copyright_file = doc / "copyright"
    if check(copyright_file.is_file(), "share/doc/telstation/copyright is not installed"):
        text = copyright_file.read_text(encoding="utf-8")
        check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n"),
              "the copyright file is not in the machine-readable format")
        check(re.search(r"^Files: \*$", text, re.M) and re.search(r"^Copyright: ", text, re.M)
              and re.search(r"^License: ", text, re.M),
              "the copyright file has no paragraph for all files")
    changelog = doc / "changelog.Debian.gz"
    if check(changelog.is_file(), "share/doc/telstation/changelog.Debian.gz is not installed"):
        text = gzip.decompress(changelog.read_bytes()).decode("utf-8")
        check(re.match(r"telstation \([0-9.]+-[0-9]+\) \w+; urgency=\w+\n", text),
              f"the changelog does not start with an entry of the package: {text[:60]!r}")

    names = data_folder_files(source)
    check(len(names) >= 7, f"too few data folder files found in DataFolderFiles.h: {names}")
    for page in (prefix / "share/man/man1/telstation.1.gz",
                 prefix / "share/man/ru/man1/telstation.1.gz"):
        relative = page.relative_to(prefix).as_posix()
        if not check(page.is_file(), f"{relative} is not installed"):
            continue
        text = gzip.decompress(page.read_bytes()).decode("utf-8")
        check(text.startswith(".TH TELSTATION 1 "), f"{relative} is not a manual page")
        # The page names every file of the data folder, and the option of the desktop entry.
        for name in names + ["--data-home"]:
            check(name.replace("-", "\\-") in text, f"{relative} does not mention {name}")
        if shutil.which("man"):
            result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                                     str(page)], capture_output=True, text=True,
                                    env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
            check(result.returncode == 0 and not result.stderr.strip(),
                  f"man finds faults in {relative}: {result.stderr.strip()}")
        else:
            print("skipped: man is not installed")


def needed_libraries(path):
    """The libraries an ELF file names as needed, as readelf lists them; None without readelf."""
    if not shutil.which("readelf"):
        return None
    result = subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", result.stdout)


def check_print_module(prefix, print_module):
    """Qt's print support is loaded with the print module, when the operator prints; the
    program itself does not link it."""
    program = prefix / "bin" / "telstation"
    module = prefix / print_module
    if not check(module.is_file(), f"{print_module} is not installed"):
        return
    with open(module, "rb") as f:
        check(f.read(4) == b"\x7fELF", f"{print_module} is not an ELF file")
    module_needs = needed_libraries(module)
    program_needs = needed_libraries(program) if program.is_file() else []
    if module_needs is None:
        print("skipped: readelf is not installed")
        return
    check(any(n.startswith("libQt6PrintSupport.so") for n in module_needs),
          f"{print_module} does not link Qt's print support: {module_needs}")
    check(not any(n.startswith("libQt6PrintSupport.so") for n in program_needs),
          f"bin/telstation links Qt's print support at start: {program_needs}")


def check_tree(prefix, runfiles, build, app_id, print_module):
    share = prefix / "share"
    program = prefix / "bin" / "telstation"
    check(program.is_file() and os.access(program, os.X_OK), "bin/telstation is not installed")
    check_print_module(prefix, print_module)

    data = share / "telstation"
    wanted = button_pictures(build)
    check(len(wanted) >= 3, "no button picture names found in PictureNames.h")
    wanted += [f"Image1/{n}.bmp" for n in range(1, SPLASH_FRAMES + 1)]
    wanted += ["help/h.rtf", "help/h.html"]
    for name in wanted:
        installed = data / name
        if check(installed.is_file(), f"share/telstation/{name} is not installed"):
            check(filecmp.cmp(installed, runfiles / name, shallow=False),
                  f"share/telstation/{name} differs from the build's copy")

    for size in ICON_SIZES:
        icon = share / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "telstation.png"
        if check(icon.is_file(), f"no {size}x{size} application icon"):
            check(png_size(icon) == (size, size),
                  f"the {size}x{size} icon is a picture of {png_size(icon)}")

    desktop = share / "applications" / f"{app_id}.desktop"
    metainfo = share / "metainfo" / f"{app_id}.metainfo.xml"
    check(desktop.is_file(), f"share/applications/{app_id}.desktop is not installed")
    check(metainfo.is_file(), f"share/metainfo/{app_id}.metainfo.xml is not installed")

    # Nothing else: no other libraries, no headers or test programs of the build.
    allowed = ("bin/telstation", print_module, "share/telstation/", "share/icons/hicolor/",
               f"share/applications/{app_id}.desktop", f"share/metainfo/{app_id}.metainfo.xml",
               "share/doc/telstation/copyright", "share/doc/telstation/changelog.Debian.gz",
               "share/man/man1/telstation.1.gz", "share/man/ru/man1/telstation.1.gz",
               "share/lintian/overrides/telstation")
    for path in prefix.rglob("*"):
        if path.is_file():
            relative = path.relative_to(prefix).as_posix()
            check(relative.startswith(allowed), f"unexpected installed file {relative}")
    return desktop, metainfo


def check_entry_and_metainfo(prefix, desktop, metainfo, app_id):
    if not (desktop.is_file() and metainfo.is_file()):
        return None
    entry = read_desktop_entry(desktop)
    argv = [word for word in shlex.split(entry.get("Exec", "")) if not word.startswith("%")]
    check(argv and (prefix / "bin" / argv[0]).is_file(),
          f"the desktop entry starts {argv[:1]}, which is not installed in bin/")
    icon = entry.get("Icon", "")
    check((prefix / "share/icons/hicolor/48x48/apps" / f"{icon}.png").is_file(),
          f"the desktop entry's icon {icon!r} is not in the icon theme")
    meta = metainfo.read_text(encoding="utf-8")
    check(f"<id>{app_id}</id>" in meta, "the metainfo's id is not the desktop id")
    check(f'<launchable type="desktop-id">{desktop.name}</launchable>' in meta,
          "the metainfo does not launch the installed desktop entry")

    for tool, command in (("desktop-file-validate", [str(desktop)]),
                          ("appstreamcli", ["validate", "--no-net", str(metainfo)])):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/deps.sh installs it)")
            continue
        result = subprocess.run([tool] + command, capture_output=True, text=True)
        print(f"{tool}: exit {result.returncode}\n{result.stdout}{result.stderr}".rstrip())
        check(result.returncode == 0, f"{tool} rejects {Path(command[-1]).name}")
    return argv


def start(argv, work, env):
    env = dict(env, QT_QPA_PLATFORM="offscreen", TELSTATION_START_CHECK="1",
               QT_LOGGING_RULES="qt.qpa.*=false")
    return subprocess.Popen(argv, cwd=work, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def finish(name, process):
    try:
        out, err = process.communicate(timeout=START_TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        check(False, f"{name}: the program did not end within {START_TIMEOUT} s\n{err}")
        return err
    print(f"{name}: exit {process.returncode}\n{err}".rstrip())
    check(process.returncode == 0, f"{name}: exit status {process.returncode}")
    errors = [line for line in err.splitlines() if line.startswith("error:")]
    check(not errors, f"{name}: the program reported errors: {errors}")
    return err


def check_starts(prefix, tmp, exec_argv):
    base = dict(os.environ, HOME=str(tmp / "home"), XDG_CONFIG_HOME=str(tmp / "home/.config"),
                XDG_CACHE_HOME=str(tmp / "home/.cache"), XDG_RUNTIME_DIR=str(tmp / "runtime"))
    (tmp / "runtime").mkdir(mode=0o700)
    for folder in ("desktop-start", "terminal-start"):
        (tmp / folder).mkdir()

    # From the desktop entry: the program on PATH, with the entry's arguments, installed data
    # found through the XDG data folders, the operator's data in the XDG data home.
    desktop_home = tmp / "desktop-data"
    desktop = start(exec_argv, tmp / "desktop-start", dict(
        base, PATH=f"{prefix / 'bin'}:{os.environ.get('PATH', '')}",
        XDG_DATA_HOME=str(desktop_home), XDG_DATA_DIRS=str(prefix / "share")))

    # From a terminal, with no installed data among the XDG folders: the program works where it
    # was started and finds its pictures beside its own bin/.
    terminal_home = tmp / "terminal-data"
    terminal = start([str(prefix / "bin" / "telstation")], tmp / "terminal-start", dict(
        base, XDG_DATA_HOME=str(terminal_home), XDG_DATA_DIRS=str(tmp / "nowhere")))

    first_start = "message: Файла данных не существует"
    err = finish("desktop start", desktop)
    check(first_start in err, "desktop start: the fresh data folder was not used")
    data = desktop_home / "telstation"
    check(data.is_dir(), "desktop start: the data folder was not made")
    check((data / "NAstroiki").is_file(), "desktop start: the settings were not saved in it")
    check(not any((tmp / "desktop-start").iterdir()),
          "desktop start: the program wrote into the folder it was started from")

    err = finish("terminal start", terminal)
    check(first_start in err, "terminal start: the empty start folder was not used")
    check((tmp / "terminal-start" / "NAstroiki").is_file(),
          "terminal start: the settings were not saved in the start folder")
    check(not terminal_home.exists(), "terminal start: the program made the XDG data folder")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--runfiles", required=True, type=Path)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--print-module", required=True,
                        help="the print module's path under the prefix")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="telstation-install-") as name:
        tmp = Path(name)
        prefix = tmp / "prefix"
        result = subprocess.run([args.cmake, "--install", str(args.build), "--prefix", str(prefix)],
                                capture_output=True, text=True)
        if not check(result.returncode == 0, f"cmake --install failed:\n{result.stderr}"):
            return 1
        desktop, metainfo = check_tree(prefix, args.runfiles, args.build, args.app_id,
                                       args.print_module)
        check_documents(prefix, args.source)
        exec_argv = check_entry_and_metainfo(prefix, desktop, metainfo, args.app_id)
        if exec_argv:
            check_starts(prefix, tmp, exec_argv)

    print(f"{len(failures)} failed" if failures else "all install checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
