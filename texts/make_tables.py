#!/usr/bin/env python3
"""The texts' tables, made from the gettext catalogs in po/.

Every text that a person reads is one message of po/naldrix.pot, named by
its msgctxt (its key, "batch-usage"), with the English wording as msgid; each
language has a catalog po/LANG.po of the same messages, listed in
po/LINGUAS (the first there is the language used when the user's is none
of them). This script reads them and writes, always the same bytes for the
same catalogs:

  check    fails, naming each fault, when a catalog lacks a message or has
           one the template does not (or it is empty or fuzzy), has no
           Language or no usable Plural-Forms, when a plural message has not
           its catalog's number of forms, or when a reason of
           include/naldrix_refusals.def has no message "refusal-NAME" (or a
           page's own sentence "page-refusal-NAME" names no reason).
  cpp      texts/messages.h (the enums Message and Language) and the
           catalogs' C++ tables, for the programs (texts/texts.h reads them).
  js       the page's tables (Naldrix.CATALOGS), for web/js/texts.js.
  desktop  a desktop entry from a template whose lines "Key={{message}}"
           become Key=<the first language's text> and Key[LANG]=... for each.
  nsis     the Windows installer's texts: for each language a macro of
           LangString lines ("LangString key ${LANG_DUTCH} "..."") for the
           messages whose keys begin with a prefix, and of version keys;
           and a macro that names every language to the script.
  rc       a Windows program's version resources, one in each language,
           whose description is a message.

  make_tables.py [--po-dir po] COMMAND [options]
"""

import argparse
import json
import re
import sys
from pathlib import Path

# --- Reading the catalogs --------------------------------------------------

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


class CatalogError(Exception):
    pass


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise CatalogError(f"{where}: not a quoted string: {text}")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise CatalogError(f"{where}: an escape this reader does not know: {body[i:i + 2]}")
            out.append(ESCAPES[body[i + 1]])
            i += 2
        elif c == '"':
            raise CatalogError(f"{where}: a quote inside a string: {text}")
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Entry:
    def __init__(self):
        self.context = None
        self.msgid = None
        self.msgid_plural = None
        self.msgstr = {}  # form index -> text
        self.flags = set()
        self.line = 0


def read_po(path):
    """The entries of one PO file, the header (msgid "") first."""
    entries, entry, field = [], None, None
    lines = Path(path).read_text(encoding="utf-8").splitlines()

    def finish():
        if entry is not None and entry.msgid is not None:
            entries.append(entry)

    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        where = f"{path}:{number}"
        if line.startswith("#~"):
            # An obsolete entry: left out, and it ends the entry before it.
            finish()
            entry, field = None, None
            continue
        if not line:
            continue
        if line.startswith("#"):
            field = None  # a comment continues no string
            if entry is None or entry.msgid is not None:
                finish()
                entry = Entry()
                entry.line = number
            if line.startswith("#,"):
                entry.flags.update(flag.strip() for flag in line[2:].split(","))
            continue
        match = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(".*")$', line)
        if match:
            keyword, index, value = match.group(1), match.group(2), unquote(match.group(3), where)
            if keyword in ("msgctxt", "msgid") and (entry is None or entry.msgid is not None):
                finish()
                entry = Entry()
                entry.line = number
            elif keyword not in ("msgctxt", "msgid") and (entry is None or entry.msgid is None):
                raise CatalogError(f"{where}: {keyword} before its msgid")
            if keyword == "msgctxt":
                entry.context = value
                field = ("context",)
            elif keyword == "msgid":
                entry.msgid = value
                field = ("msgid",)
            elif keyword == "msgid_plural":
                entry.msgid_plural = value
                field = ("msgid_plural",)
            else:
                form = int(index) if index is not None else 0
                entry.msgstr[form] = value
                field = ("msgstr", form)
            continue
        if line.startswith('"'):
            value = unquote(line, where)
            if field is None or entry is None:
                raise CatalogError(f"{where}: a string continues nothing")
            if field[0] == "context":
                entry.context += value
            elif field[0] == "msgid":
                entry.msgid += value
            elif field[0] == "msgid_plural":
                entry.msgid_plural += value
            else:
                entry.msgstr[field[1]] += value
            continue
        raise CatalogError(f"{where}: a line this reader does not know: {raw}")
    finish()
    return entries


def header_fields(entries, path):
    headers = [e for e in entries if e.msgid == "" and e.context is None]
    if not headers:
        raise CatalogError(f"{path}: no header entry")
    fields = {}
    for line in headers[0].msgstr.get(0, "").split("\n"):
        if ":" in line:
            name, value = line.split(":", 1)
            fields[name.strip()] = value.strip()
    return fields


# No '/' or '-': C's unsigned integers and JavaScript's numbers read them
# otherwise.
PLURAL_TOKENS = re.compile(r"\s*(n|\d+|==|!=|<=|>=|&&|\|\||[+*%<>!?:()])")


def plural_rule(value, path):
    """(nplurals, expression) of a Plural-Forms header, the expression
    checked to hold only what C and JavaScript both read alike."""
    match = re.fullmatch(r"\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?)\s*;?\s*", value or "")
    if not match:
        raise CatalogError(f"{path}: Plural-Forms is missing or not of the form 'nplurals=N; plural=EXPRESSION;'")
    count, expression = int(match.group(1)), match.group(2)
    position = 0
    while position < len(expression):
        token = PLURAL_TOKENS.match(expression, position)
        if not token:
            raise CatalogError(f"{path}: Plural-Forms has what no plural rule holds: {expression[position:]}")
        position = token.end()
    if count < 1:
        raise CatalogError(f"{path}: Plural-Forms names no form")
    return count, expression


class Catalog:
    def __init__(self, code, path, entries):
        self.code = code
        self.path = path
        fields = header_fields(entries, path)
        self.language = fields.get("Language", "")
        self.plural_count, self.plural_expression = plural_rule(fields.get("Plural-Forms"), path)
        self.messages = {}
        self.repeated = []  # keys written twice
        for e in entries:
            if e.context is None:
                continue
            if e.context in self.messages:
                self.repeated.append(e.context)
            self.messages[e.context] = e
        self.entries = entries


def read_catalogs(po_dir):
    po_dir = Path(po_dir)
    linguas = []
    for line in (po_dir / "LINGUAS").read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0]
        linguas.extend(line.split())
    if not linguas:
        raise CatalogError(f"{po_dir / 'LINGUAS'}: names no language")
    template_entries = read_po(po_dir / "naldrix.pot")
    template = [e for e in template_entries if e.context is not None]
    catalogs = [Catalog(code, po_dir / f"{code}.po", read_po(po_dir / f"{code}.po")) for code in linguas]
    return template, catalogs


# --- Checking them ---------------------------------------------------------

def refusal_names(definitions):
    names = []
    for line in Path(definitions).read_text(encoding="utf-8").splitlines():
        match = re.match(r"^NALDRIX_REFUSAL\(\s*(\w+)\s*,", line)
        if match:
            names.append(match.group(1))
    return names


def placeholders(text):
    return set(re.findall(r"\{(\w+)\}", text))


def faults_of(template, catalogs, refusals):
    faults = []
    keys = [e.context for e in template]
    seen = set()
    for entry in template:
        if entry.context in seen:
            faults.append(f"naldrix.pot: the key {entry.context} twice")
        seen.add(entry.context)
        if entry.msgid == "":
            faults.append(f"naldrix.pot: {entry.context} has no English text")
        if not re.fullmatch(r"[a-z][a-z0-9]*(-[a-z0-9]+)*", entry.context):
            faults.append(f"naldrix.pot: the key {entry.context} is not lower case words joined by '-'")
    for name in refusals:
        key = "refusal-" + name.replace("_", "-")
        if key not in seen:
            faults.append(f"naldrix.pot: the reason {name} has no message {key}")
    # The page's own sentence for a reason (page-refusal-NAME) names one;
    # checked where the reasons are given.
    reason_keys = {"refusal-" + name.replace("_", "-") for name in refusals}
    for key in keys if refusals else []:
        if key.startswith("page-refusal-") and key != "page-refusal-advice" and key[len("page-"):] not in reason_keys:
            faults.append(f"naldrix.pot: {key} names no reason")
    for catalog in catalogs:
        name = catalog.path.name
        if catalog.language != catalog.code:
            faults.append(f"{name}: its Language is '{catalog.language}', not '{catalog.code}'")
        for key in catalog.repeated:
            faults.append(f"{name}: the key {key} twice")
        for entry in template:
            found = catalog.messages.get(entry.context)
            if found is None:
                faults.append(f"{name}: no message {entry.context}")
                continue
            if found.msgid != entry.msgid or found.msgid_plural != entry.msgid_plural:
                faults.append(f"{name}: {entry.context} translates another English text than the template's")
            if "fuzzy" in found.flags:
                faults.append(f"{name}: {entry.context} is fuzzy")
            forms = catalog.plural_count if entry.msgid_plural is not None else 1
            if sorted(found.msgstr) != list(range(forms)):
                faults.append(f"{name}: {entry.context} has forms {sorted(found.msgstr)}, not {forms}")
            if any(found.msgstr.get(i, "") == "" for i in range(forms)):
                faults.append(f"{name}: {entry.context} is empty")
            # A form fills in only what the English gives; one that is not
            # plural, all of it.
            english = placeholders(entry.msgid) | placeholders(entry.msgid_plural or "")
            for form, text in sorted(found.msgstr.items()):
                named = placeholders(text)
                if not named <= english or (entry.msgid_plural is None and named != english):
                    faults.append(f"{name}: {entry.context} fills in {sorted(named)}, not {sorted(english)}")
        for key in catalog.messages:
            if key not in seen:
                faults.append(f"{name}: {key} is no message of the template")
    return faults


# --- Writing the tables ----------------------------------------------------

def identifier(key):
    return key.replace("-", "_")


def forms_of(catalog, entry):
    found = catalog.messages[entry.context]
    count = catalog.plural_count if entry.msgid_plural is not None else 1
    return [found.msgstr[i] for i in range(count)]


def cpp_string(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


GENERATED = "Made by texts/make_tables.py from po/*.po: edit the catalogs, not this file."


def write_if_changed(path, text):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    data = text.encode("utf-8")
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def write_cpp(template, catalogs, header, source):
    max_forms = max(c.plural_count for c in catalogs)
    h = [f"// {GENERATED}", "#pragma once", "", "#include <cstddef>", "#include <cstdint>", "",
         "namespace naldrix::texts {", "", "// Each text, by its key in po/naldrix.pot.",
         "enum class Message : std::uint16_t {"]
    for entry in template:
        h.append(f"  {identifier(entry.context)},")
    h += ["};", f"inline constexpr std::size_t kMessageCount = {len(template)};", "",
          "// The languages of the catalogs, as po/LINGUAS lists them: the first is",
          "// the one spoken where the user's is none of them.",
          "enum class Language : std::uint8_t {"]
    for catalog in catalogs:
        h.append(f"  {identifier(catalog.code)},")
    h += ["};", f"inline constexpr std::size_t kLanguageCount = {len(catalogs)};",
          f"inline constexpr Language kFallbackLanguage = Language::{identifier(catalogs[0].code)};",
          f"inline constexpr std::size_t kMaxPluralForms = {max_forms};",
          "// Whether a message has plural forms.",
          "inline constexpr bool kHasPlural[kMessageCount] = {"]
    for entry in template:
        h.append(f"    {'true' if entry.msgid_plural is not None else 'false'},  // {entry.context}")
    h += ["};", "", "}  // namespace naldrix::texts", ""]
    write_if_changed(header, "\n".join(h))

    s = [f"// {GENERATED}", '#include "texts/catalog_table.h"', "", "namespace naldrix::texts {", "",
         "namespace {", ""]
    for catalog in catalogs:
        name = identifier(catalog.code)
        s.append(f"std::size_t plural_{name}([[maybe_unused]] std::uint64_t n) {{ return static_cast<std::size_t>({catalog.plural_expression}); }}")
    s.append("")
    for catalog in catalogs:
        s.append(f"constexpr MessageForms kMessages_{identifier(catalog.code)}[kMessageCount] = {{")
        for entry in template:
            forms = ", ".join(cpp_string(form) for form in forms_of(catalog, entry))
            s.append(f"    {{{{{forms}}}}},  // {entry.context}")
        s.append("};")
        s.append("")
    s += ["}  // namespace", "", "const CatalogTable kCatalogs[kLanguageCount] = {"]
    for catalog in catalogs:
        name = identifier(catalog.code)
        s.append(f"    {{{cpp_string(catalog.code)}, {catalog.plural_count}, plural_{name}, kMessages_{name}}},")
    s += ["};", "", "}  // namespace naldrix::texts", ""]
    write_if_changed(source, "\n".join(s))


def write_js(template, catalogs, output, excluded):
    entries = [e for e in template if not any(e.context.startswith(prefix) for prefix in excluded)]
    out = [f"// {GENERATED}",
           "// The catalogs of the page's texts, by language (the first is the one",
           "// shown where the browser's is none of them): each language's plural",
           "// rule, and its messages by key, a plural one as its forms.",
           '"use strict";', "", "var Naldrix = self.Naldrix || {};", "self.Naldrix = Naldrix;", "",
           "Naldrix.CATALOGS = ["]
    for catalog in catalogs:
        messages = {}
        for entry in entries:
            forms = forms_of(catalog, entry)
            messages[entry.context] = forms if entry.msgid_plural is not None else forms[0]
        out.append("  {")
        out.append(f"    code: {json.dumps(catalog.code)},")
        out.append(f"    plural: function (n) {{ return Number({catalog.plural_expression}); }},")
        out.append(f"    pluralForms: {catalog.plural_count},")
        out.append("    messages: {")
        for key, value in messages.items():
            out.append(f"      {json.dumps(key)}: {json.dumps(value, ensure_ascii=True)},")
        out.append("    },")
        out.append("  },")
    out += ["];", ""]
    write_if_changed(output, "\n".join(out))


def write_desktop(catalogs, template_file, output):
    out = []
    for number, line in enumerate(Path(template_file).read_text(encoding="utf-8").splitlines(), 1):
        match = re.fullmatch(r"([A-Za-z0-9-]+)=\{\{([a-z0-9-]+)\}\}", line)
        if not match:
            if "{{" in line:
                raise CatalogError(f"{template_file}:{number}: a message where only Key={{key}} can name one")
            out.append(line)
            continue
        key, message = match.groups()
        texts = []
        for catalog in catalogs:
            entry = catalog.messages.get(message)
            if entry is None or entry.msgid_plural is not None:
                raise CatalogError(f"{template_file}:{number}: no plain message {message} in {catalog.path.name}")
            text = entry.msgstr[0]
            if "\n" in text:
                raise CatalogError(f"{template_file}:{number}: {message} spans lines")
            texts.append((catalog.code, text))
        out.append(f"{key}={texts[0][1]}")
        out += [f"{key}[{code}]={text}" for code, text in texts]
    write_if_changed(output, "\n".join(out) + "\n")


# Windows's names of the languages, by the catalogs' codes: NSIS's (its
# language files, Contrib/Language files/NAME.nlf; ${LANG_NAME} in a script)
# and the language id of a version resource's string table.
WINDOWS_LANGUAGES = {"nl": ("Dutch", 0x0413), "en": ("English", 0x0409), "de": ("German", 0x0407),
                     "fr": ("French", 0x040C)}


def windows_language(catalog):
    if catalog.code not in WINDOWS_LANGUAGES:
        raise CatalogError(f"no Windows language for {catalog.code}: add it to WINDOWS_LANGUAGES")
    return WINDOWS_LANGUAGES[catalog.code]


def plain_text(catalog, key):
    entry = catalog.messages.get(key)
    if entry is None or entry.msgid_plural is not None:
        raise CatalogError(f"no plain message {key} in {catalog.path.name}")
    return entry.msgstr[0]


def nsis_string(text, placeholders):
    """An NSIS string of a message: its placeholders {name}, where it has
    them, become the script's defines ${NAME}, given when it is compiled."""
    text = text.replace("$", "$$").replace('"', '$\\"').replace("\n", "$\\r$\\n").replace("\t", "$\\t")
    if placeholders:
        text = re.sub(r"\{([a-z][a-z0-9_]*)\}", lambda match: "${" + match.group(1).upper() + "}", text)
    return f'"{text}"'


def write_nsis(template, catalogs, output, prefixes, version_keys):
    entries = [e for e in template
               if any(e.context.startswith(prefix) for prefix in prefixes) and e.msgid_plural is None]
    out = [f"; {GENERATED}", "",
           "; The languages, the first the one spoken where the user's is none of them:",
           "; !insertmacro NALDRIX_EACH_LANGUAGE MACRO inserts MACRO NAME CODE for each,",
           "; NAME NSIS's (Dutch), CODE the catalog's (nl).",
           "!macro NALDRIX_EACH_LANGUAGE MACRO"]
    out += [f"  !insertmacro ${{MACRO}} {windows_language(c)[0]} {c.code}" for c in catalogs]
    out += ["!macroend"]
    for catalog in catalogs:
        name = windows_language(catalog)[0].upper()
        out += ["", f"; The texts in {catalog.code}, once the language is loaded.", f"!macro NALDRIX_TEXTS_{catalog.code}"]
        for entry in entries:
            text = nsis_string(plain_text(catalog, entry.context), "python-brace-format" in entry.flags)
            out.append(f"  LangString {identifier(entry.context)} ${{LANG_{name}}} {text}")
        for key_name, key in version_keys:
            entry = next((e for e in template if e.context == key), None)
            placeholders = entry is not None and "python-brace-format" in entry.flags
            text = nsis_string(plain_text(catalog, key), placeholders)
            out.append(f"  VIAddVersionKey /LANG=${{LANG_{name}}} {key_name} {text}")
        out.append("!macroend")
    write_if_changed(output, "\n".join(out) + "\n")


def rc_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n") + '"'


def write_rc(catalogs, output, key):
    """A version resource for each language, in that language (LANGUAGE),
    through the including file's macro NALDRIX_VERSION_INFO(STRING_TABLE,
    LANGUAGE_ID, DESCRIPTION): the system reads the one in the user's
    language. UTF-8: the including file says #pragma code_page(65001)."""
    out = [f"// {GENERATED}"]
    for catalog in catalogs:
        language = windows_language(catalog)[1]
        out.append(f"LANGUAGE 0x{language & 0x3FF:02X}, 0x{language >> 10:X}")
        out.append(f'NALDRIX_VERSION_INFO("{language:04X}04B0", 0x{language:04X}, {rc_string(plain_text(catalog, key))})')
    write_if_changed(output, "\n".join(out) + "\n")


def pairs(values, option):
    result = []
    for value in values:
        name, _, key = value.partition("=")
        if not name or not key:
            raise CatalogError(f"{option} {value}: not NAME=MESSAGE")
        result.append((name, key))
    return result


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--po-dir", default=str(Path(__file__).resolve().parent.parent / "po"))
    commands = parser.add_subparsers(dest="command", required=True)
    check = commands.add_parser("check")
    check.add_argument("--refusals", required=True, help="include/naldrix_refusals.def")
    cpp = commands.add_parser("cpp")
    cpp.add_argument("--header", required=True)
    cpp.add_argument("--source", required=True)
    js = commands.add_parser("js")
    js.add_argument("--output", required=True)
    js.add_argument("--exclude", action="append", default=[], help="leave out the keys that begin so")
    desktop = commands.add_parser("desktop")
    desktop.add_argument("--template", required=True)
    desktop.add_argument("--output", required=True)
    nsis = commands.add_parser("nsis")
    nsis.add_argument("--prefix", required=True, action="append", help="the keys that begin so (again for more)")
    nsis.add_argument("--version-key", action="append", default=[], metavar="NAME=MESSAGE",
                      help="a version key of the installer, in every language")
    nsis.add_argument("--output", required=True)
    rc = commands.add_parser("rc")
    rc.add_argument("--description", required=True, metavar="MESSAGE", help="the program's description")
    rc.add_argument("--output", required=True)
    options = parser.parse_args(arguments)
    try:
        template, catalogs = read_catalogs(options.po_dir)
        faults = faults_of(template, catalogs, refusal_names(options.refusals) if options.command == "check" else [])
        if faults:
            for fault in faults:
                print(f"make_tables.py: {fault}", file=sys.stderr)
            return 1
        if options.command == "check":
            print(f"{len(template)} messages in {len(catalogs)} languages ({', '.join(c.code for c in catalogs)}): complete")
        elif options.command == "cpp":
            write_cpp(template, catalogs, options.header, options.source)
        elif options.command == "js":
            write_js(template, catalogs, options.output, options.exclude)
        elif options.command == "desktop":
            write_desktop(catalogs, options.template, options.output)
        elif options.command == "nsis":
            write_nsis(template, catalogs, options.output, options.prefix,
                       pairs(options.version_key, "--version-key"))
        elif options.command == "rc":
            write_rc(catalogs, options.output, options.description)
    except (CatalogError, OSError, UnicodeDecodeError) as error:
        print(f"make_tables.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
