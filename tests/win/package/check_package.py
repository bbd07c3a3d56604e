#!/usr/bin/env python3
"""The release package holds exactly what the build makes: the files the installer's script
installs against the build's outputs (the four libraries, the languages, the help pages), and the
built installer's and zip's listings against the same list, file by file with their sizes."""
import argparse
import os
import re
import subprocess
import sys
import zipfile

failures = []


def check(cond, message):
    if not cond:
        failures.append(message)


def script_files(path):
    """The files of the script's file list (the LyraneFiles macro), as 'Plugins/x/y'."""
    text = open(path, encoding="latin-1").read()
    m = re.search(r"!macro LyraneFiles DO\n(.*?)!macroend", text, re.S)
    if not m:
        sys.exit(f"{path}: no LyraneFiles macro")
    rows = re.findall(r'!insertmacro \$\{DO\} "([^"]+)" "([^"]+)"', m.group(1))
    files = [f"{d}\\{n}".replace("\\", "/") for d, n in rows]
    check(len(files) == len(set(files)), f"the script lists a file twice: {sorted(files)}")
    return set(files)


def stage_files(stage):
    out = {}
    for base, _, names in os.walk(stage):
        for n in names:
            full = os.path.join(base, n)
            out[os.path.relpath(full, stage).replace(os.sep, "/")] = os.path.getsize(full)
    return out


def seven_zip_listing(seven_zip, setup):
    """Path -> size of the files inside the installer, from 7-Zip's technical listing."""
    text = subprocess.run([seven_zip, "l", "-slt", setup], check=True, capture_output=True,
                          text=True).stdout
    entries, cur = {}, {}
    for line in text.splitlines() + [""]:
        if not line.strip():
            if "Path" in cur and cur["Path"] != setup:
                entries[cur["Path"].replace("\\", "/")] = cur.get("Size", "")
            cur = {}
        elif " = " in line:
            k, v = line.split(" = ", 1)
            cur[k] = v
    return entries


def main():
    ap = argparse.ArgumentParser()
    for opt in ("--script", "--stage", "--setup", "--zip", "--seven-zip", "--languages", "--help-pages"):
        ap.add_argument(opt, required=True)
    ap.add_argument("--outputs", nargs="+", required=True)
    a = ap.parse_args()

    listed = script_files(a.script)
    staged = stage_files(a.stage)

    # What the build makes, named independently of the stage: the libraries where Winamp and the
    # plug-in look for them, every shipped language and every help page.
    readers = {"vorbinfo.dll", "id3info.dll"}
    made = set()
    for out in a.outputs:
        name = os.path.basename(out)
        made.add(("Plugins/Lyrane/Plug-ins/" if name in readers else "Plugins/") + name)
    made |= {"Plugins/Lyrane/Languages/" + n for n in os.listdir(a.languages) if n.endswith(".lng")}
    made |= {"Plugins/Lyrane/ENG/Help/" + n for n in os.listdir(a.help_pages) if n.endswith(".htm")}

    check(listed == made, f"the script installs {sorted(listed - made)} that the build does not "
                          f"make, and misses {sorted(made - listed)}")
    check(set(staged) == made, f"the stage differs from the build's outputs: extra "
                               f"{sorted(set(staged) - made)}, missing {sorted(made - set(staged))}")

    inside = seven_zip_listing(a.seven_zip, a.setup)
    ours = {p: s for p, s in inside.items() if not p.startswith("$PLUGINSDIR/")}
    check("Plugins/Lyrane/Uninstall.exe" in ours, "the installer writes no uninstaller")
    ours.pop("Plugins/Lyrane/Uninstall.exe", None)
    check(set(ours) == made, f"the installer holds {sorted(set(ours) - made)} beyond the build's "
                             f"outputs and lacks {sorted(made - set(ours))}")
    for p in sorted(set(ours) & set(staged)):
        check(ours[p] == str(staged[p]),
              f"{p}: {ours[p]} bytes in the installer, {staged[p]} built (a stale installer?)")

    with zipfile.ZipFile(a.zip) as z:
        zipped = {i.filename: i.file_size for i in z.infolist() if not i.is_dir()}
    check(set(zipped) == made, f"the zip holds {sorted(set(zipped) - made)} beyond the build's "
                               f"outputs and lacks {sorted(made - set(zipped))}")
    for p in sorted(set(zipped) & set(staged)):
        check(zipped[p] == staged[p], f"{p}: {zipped[p]} bytes in the zip, {staged[p]} built")

    for f in failures:
        print("FAIL:", f)
    print(f"{len(made)} files checked in the script, the stage, the installer and the zip")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
