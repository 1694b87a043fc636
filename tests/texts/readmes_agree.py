#!/usr/bin/env python3
"""The readmes of the Windows zip (app/windows/readme/) say the same in
every language: each has the sections of the reference (LEESMIJ.txt, in
Dutch), in the same order, and each section names the same things as the
reference's: the numbers (the error codes, the hoops, the sizes, the
Windows versions), the programs and their options, the paths, the files,
the addresses, and naldrix.exe's own texts (which are Dutch in every
readme). A translation that lacks a paragraph, or one not brought up to date
with the reference, names other things somewhere. Each is plain UTF-8 with
LF line ends, as cmake/windows_package.cmake takes it, lines of at most 76
characters, and the version only where the first line has it.

  readmes_agree.py --reference LEESMIJ.txt FOLDER

Prints each fault and exits with 1 when there is one.
"""

import argparse
import re
from collections import Counter
import sys
from pathlib import Path

MAX_WIDTH = 76

# What a section names, the same in every language.
THINGS = re.compile("|".join([
    r"@[A-Z_]+@",
    # naldrix.exe's own texts: the dialog's title, the boxes' captions, the error line.
    r"Selecteer PEC bestand|Naldrix schreef NIET:|Naldrix schreef:|naldrix afgebroken met fout #",
    r"https?://\S+",
    r"[\w.-]+@[\w-]+(?:\.[\w-]+)+",
    r"%\w+%(?:\\\w+)+",
    r"[\w-]+\.exe\b",
    r"\bLICENSE\b",
    r"(?<![\w-])--[a-z][a-z-]*",
    r"\b[A-Z]{3}\d*\.pec\b",
    r"(?<!\w)\.pe[cs]\b",
    r"(?<![\w.#-])-?\d+(?![\w.])",
]))


class Readme:
    def __init__(self, path):
        self.path = path
        self.faults = []
        data = path.read_bytes()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as error:
            self.faults.append(f"not UTF-8 ({error})")
            text = data.decode("utf-8", "replace")
        if text.startswith("\ufeff"):
            self.faults.append("begins with a byte order mark (the build adds it)")
        if "\r" in text:
            self.faults.append("has a CR (the build writes CR LF)")
        if not text.endswith("\n"):
            self.faults.append("does not end with a line end")
        self.lines = text.rstrip("\n").split("\n")
        for number, line in enumerate(self.lines, 1):
            if len(line) > MAX_WIDTH:
                self.faults.append(f"line {number} has {len(line)} characters, more than {MAX_WIDTH}")
            if line != line.rstrip() or "\t" in line:
                self.faults.append(f"line {number} has a tab or ends in a space")
            if number > 1 and "@PROJECT_VERSION@" in line:
                self.faults.append(f"line {number} has the version, which belongs in the first line")
        if "@PROJECT_VERSION@" not in self.lines[0]:
            self.faults.append("the first line has no @PROJECT_VERSION@")
        self.sections = self.read_sections()

    def read_sections(self):
        """(heading, lines) of each section, the title's first: a heading
        is a line underlined with '-' to its length."""
        sections = [("(title)", [])]
        index = 0
        while index < len(self.lines):
            line = self.lines[index]
            below = self.lines[index + 1] if index + 1 < len(self.lines) else ""
            if line and below and set(below) == {"-"}:
                if len(below) != len(line):
                    self.faults.append(f"line {index + 2} underlines '{line}' with {len(below)} dashes, not {len(line)}")
                sections.append((line, []))
                index += 2
                continue
            sections[-1][1].append(line)
            index += 1
        return sections


def things_of(lines):
    return Counter(THINGS.findall("\n".join(lines)))


def faults_against(readme, reference):
    faults = list(readme.faults)
    if readme is reference:
        return faults
    if len(readme.sections) != len(reference.sections):
        headings = [heading for heading, _ in readme.sections[1:]]
        faults.append(f"{len(readme.sections) - 1} sections, not the {len(reference.sections) - 1} of "
                      f"{reference.path.name}: {headings}")
        return faults
    for number, ((heading, lines), (reference_heading, reference_lines)) in enumerate(
            zip(readme.sections, reference.sections)):
        ours, theirs = things_of([heading] + lines), things_of([reference_heading] + reference_lines)
        if ours != theirs:
            lacks = ", ".join(sorted((theirs - ours).elements())) or "nothing"
            more = ", ".join(sorted((ours - theirs).elements())) or "nothing"
            faults.append(f"section {number} ('{heading}', '{reference_heading}' in {reference.path.name}) "
                          f"lacks {lacks} and names {more} besides")
    return faults


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reference", required=True, help="the file the others are held to")
    parser.add_argument("folder")
    options = parser.parse_args(arguments)
    folder = Path(options.folder)
    paths = sorted(folder.glob("*.txt"))
    if folder / options.reference not in paths:
        print(f"readmes_agree.py: no {options.reference} in {folder}", file=sys.stderr)
        return 1
    readmes = [Readme(path) for path in paths]
    reference = next(r for r in readmes if r.path.name == options.reference)
    failed = False
    for readme in readmes:
        for fault in faults_against(readme, reference):
            print(f"readmes_agree.py: {readme.path.name}: {fault}", file=sys.stderr)
            failed = True
    if failed:
        return 1
    print(f"{len(readmes)} readmes, {len(reference.sections) - 1} sections each, naming the same things: "
          f"{', '.join(r.path.name for r in readmes)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
