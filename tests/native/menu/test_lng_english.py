#!/usr/bin/env python3
# scripts/lng-english against a copy of the sources with one change each: a lookup it cannot read,
# a text without its translation, or a translation whose text is gone must fail the languages
# check, and the copy as it is must pass.
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
COPIED = ["scripts", "package/languages", "base", "ui", "player", "settings", "power", "guard", "trackinfo",
          "jumptofile", "config_ui", "commands", "menu", "host"]
PROBE = "commands/probe_texts.cpp"


def probe(code):
    return lambda root: open(os.path.join(root, PROBE), "w", encoding="utf-8").write(code)


def drop_line(path, start):
    def change(root):
        full = os.path.join(root, path)
        lines = open(full, encoding="utf-8", newline="").read().split("\n")
        kept = [l for l in lines if not l.startswith(start)]
        assert len(kept) == len(lines) - 1, f"{path}: no single line starting {start!r}"
        open(full, "w", encoding="utf-8", newline="").write("\n".join(kept))
    return change


def add_line(path, after, line):
    def change(root):
        full = os.path.join(root, path)
        text = open(full, encoding="utf-8", newline="").read()
        assert after in text
        open(full, "w", encoding="utf-8", newline="").write(text.replace(after, after + "\n" + line, 1))
    return change


# (what, change, passes, a line the failure must name)
CASES = [
    ("the sources as they are", lambda root: None, True, None),
    ("a text looked up with its literal and translated everywhere",
     probe('void F() { Tr("Strings", "Error"); }\n'), True, None),
    ("a new text without a translation", probe('void F() { Tr("Strings", "A text nobody translated"); }\n'),
     False, "Deutsch.lng lacks [Strings] A text nobody translated"),
    ("a new text in a context of its own", probe('void F() { TrFormat("TNewWnd", "%s left", {x}); }\n'),
     False, "Russian.lng lacks [TNewWnd] %s left"),
    ("a lookup of a variable", probe('void F(const char* t) { Tr("Strings", t); }\n'),
     False, 'Tr("Strings", t) looks up a text this script cannot read'),
    ("a lookup through a table of texts",
     probe('const char* kRows[] = {"Title: %s"};\nvoid F(int i) { AddLine(Tr(kContext, kRows[i])); }\n'),
     False, "Tr(kContext, kRows[i]) looks up a text this script cannot read"),
    ("a message made before ReportError looks it up", probe('void F(std::string p) { ReportError("Lost " + p, "", 0); }\n'),
     False, 'ReportError("Lost " + p, "", 0) shows a text this script cannot read'),
    ("a translation missing one text", drop_line("package/languages/Deutsch.lng", "Title: %s="),
     False, "Deutsch.lng lacks [ResourceStrings] Title: %s"),
    ("a translation of a text the code no longer looks up",
     add_line("package/languages/Russian.lng", "[Strings]", "Gone text=Текст"),
     False, "Russian.lng holds [Strings] Gone text, which the code does not look up"),
]


def run(root):
    r = subprocess.run([sys.executable, os.path.join(root, "scripts/lng-english"), "--check-languages"],
                       capture_output=True, text=True)
    return r.returncode == 0, r.stdout + r.stderr


def main():
    failures = []
    for what, change, passes, line in CASES:
        with tempfile.TemporaryDirectory() as root:
            for d in COPIED:
                shutil.copytree(os.path.join(SOURCE, d), os.path.join(root, d))
            change(root)
            ok, out = run(root)
            if ok != passes or (line and line not in out):
                failures.append(f"{what}: passed={ok}, wanted {passes}" + (f" naming {line!r}" if line else "") +
                                f"\n{out}")
    if failures:
        sys.exit("\n".join(failures))
    print("lng-english: every case as expected")


if __name__ == "__main__":
    main()
