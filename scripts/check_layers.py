#!/usr/bin/env python3
"""Fails when an #include of the application points up its layer table or
closes a cycle between folders.

The layers are read from the table under "## Layers" in
docs/architecture.md, so the document is the one place where they are set:
each row is a level (lowest first) and names its folders under app/src in
backticks. A folder belongs to the row naming its longest prefix; a folder
that no row names is an error, so a new folder lands in the table first.

A quoted include that names a file under app/src is a link from the
including file's folder to the included file's folder. A link may point to
the same level or below; between folders of one level, and inside one
folder tree, links must not form a cycle. Folders outside app/ (the
program, the plug-in, the toolkit, the native library) must not include
the application's sources at all: they reach it only through channels.

Usage: scripts/check_layers.py [repository root]
"""

import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.MULTILINE)
LEVEL_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|")
FOLDER = re.compile(r"`([^`]+)`")
# The deliverables that reach the application only through channels.
OUTSIDE_APP = ("runner", "webview", "toolkit", "native")


def read_levels(doc: Path) -> dict[str, int]:
    """Folder prefix -> level, from the layer table of the document."""
    levels: dict[str, int] = {}
    in_section = False
    for line in doc.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_section = line.strip() == "## Layers"
            continue
        row = LEVEL_ROW.match(line) if in_section else None
        if not row:
            continue
        for folder in FOLDER.findall(row.group(2)):
            levels[folder.strip("/")] = int(row.group(1))
    if not levels:
        raise SystemExit(f"{doc}: no layer table under '## Layers'")
    return levels


def level_of(folder: str, levels: dict[str, int]) -> int | None:
    parts = folder.split("/")
    for end in range(len(parts), 0, -1):
        prefix = "/".join(parts[:end])
        if prefix in levels:
            return levels[prefix]
    return None


def source_files(root: Path):
    return (p for p in sorted(root.rglob("*")) if p.suffix in SOURCE_SUFFIXES and p.is_file())


def includes_of(path: Path):
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(1)


def find_cycles(links: dict[str, set[str]]) -> list[list[str]]:
    """The strongly connected components of more than one folder (Tarjan)."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    cycles: list[list[str]] = []

    def visit(node: str) -> None:
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(links.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    for node in sorted(links):
        if node not in index:
            visit(node)
    return cycles


def check(root: Path) -> list[str]:
    """Every fault of the tree at `root`, one line each."""
    src = root / "app" / "src"
    levels = read_levels(root / "docs" / "architecture.md")
    errors: list[str] = []
    links: dict[str, set[str]] = {}
    # One example include per folder link, to name in a cycle report.
    witness: dict[tuple[str, str], str] = {}

    for path in source_files(src):
        folder = path.parent.relative_to(src).as_posix()
        from_level = level_of(folder, levels)
        if from_level is None:
            errors.append(f"app/src/{folder}: folder missing from the layer table "
                          "of docs/architecture.md")
            continue
        for line, name in includes_of(path):
            if not (src / name).is_file():
                continue
            target = Path(name).parent.as_posix()
            where = f"{path.relative_to(root)}:{line}"
            to_level = level_of(target, levels)
            if to_level is not None and to_level > from_level:
                errors.append(f'{where}: includes "{name}", level {to_level} above '
                              f"app/src/{folder} (level {from_level})")
            if target != folder:
                links.setdefault(folder, set()).add(target)
                witness.setdefault((folder, target), where)

    for cycle in find_cycles(links):
        members = set(cycle)
        steps = [f"{a} -> {b} ({witness[(a, b)]})" for a in cycle
                 for b in sorted(links.get(a, ())) if b in members]
        errors.append("include cycle between folders: " + "; ".join(steps))

    top_folders = {p.name for p in src.iterdir() if p.is_dir()}
    for outside in OUTSIDE_APP:
        for path in source_files(root / outside):
            for line, name in includes_of(path):
                if name.split("/")[0] in top_folders and (src / name).is_file():
                    errors.append(f'{path.relative_to(root)}:{line}: includes the '
                                  f'application\'s "{name}"; reach it through a channel')

    return errors


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    errors = check(root)
    for error in errors:
        print(f"check_layers: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
