#!/usr/bin/env python3
"""Flags co_await expressions that build a temporary inside their operand.

GCC 12 destroys such a temporary twice (see "Coroutines" in
docs/architecture.md), so the object is named on a line of its own and moved
in. A heuristic over the text, not a parser: inside the awaited expression it
flags braces (a braced temporary, a lambda) and, inside the awaited call's
arguments, a call of an UpperCamelCase name, which by the tree's naming is a
constructor. Prints each finding as file:line and exits 1 when there is any.
Arguments: files or folders to check (default: the C++ sources of the tree).
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_FOLDERS = ["app", "runner", "toolkit", "webview", "native"]
SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
SKIPPED_PARTS = {"node_modules", "third_party"}

CONSTRUCTOR_CALL = re.compile(r"\b([A-Z][A-Za-z0-9_]*)\s*(<[^<>()]*>)?\s*\(")
# Calls that by convention are macros, not constructors.
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")


def blank_comments_and_literals(text):
    """Replaces comments and the insides of literals with spaces, keeping
    line breaks, so that positions and line numbers stay as they were."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def awaited_operand(code, start):
    """The text of the expression after the co_await at `start`: up to the
    end of the statement or the bracket that encloses the co_await."""
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c in ";," and depth == 0:
            break
        i += 1
    return code[start:i]


def paren_depth_at(operand, position):
    return operand.count("(", 0, position) - operand.count(")", 0, position)


def temporaries_in(operand):
    found = []
    if "{" in operand:
        found.append("braces")
    # The awaited object itself may be built in place (an awaiter); what its
    # call is given may not.
    for match in CONSTRUCTOR_CALL.finditer(operand):
        if not MACRO_CALL.match(match.group(1)) and paren_depth_at(operand, match.start()) > 0:
            found.append(match.group(1) + "(...)")
    return found


def check_file(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    if "co_await" not in text:
        return []
    code = blank_comments_and_literals(text)
    findings = []
    for match in re.finditer(r"(?<!operator )\bco_await\b", code):
        found = temporaries_in(awaited_operand(code, match.end()))
        if found:
            line = code.count("\n", 0, match.start()) + 1
            findings.append(f"{path}:{line}: temporary inside co_await: {', '.join(found)}")
    return findings


def sources(arguments):
    targets = [pathlib.Path(a) for a in arguments] or [ROOT / f for f in DEFAULT_FOLDERS]
    for target in targets:
        if target.is_file():
            yield target
            continue
        for path in sorted(target.rglob("*")):
            if path.suffix in SUFFIXES and not SKIPPED_PARTS & set(path.parts):
                yield path


def main(arguments):
    findings = [f for path in sources(arguments) for f in check_file(path)]
    for finding in findings:
        print(finding)
    if findings:
        print("Name the temporary on a line of its own and move it in "
              '(docs/architecture.md, "Coroutines").', file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
