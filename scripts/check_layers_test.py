#!/usr/bin/env python3
"""Tests of check_layers.py on small trees written for each case."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_layers import check  # noqa: E402

LAYERS = """# Architecture

## Layers

| level | folders under `app/src/` | namespace | what |
|---|---|---|---|
| 1 | `core` | `quorlan` | services |
| 2 | `uikit`, `native` | `quorlan` | kit, binding |
| 3 | `island` (planned) | `quorlan::island` | island |
| 4 | `app` | `quorlan` | shell |

## Next section

| 9 | `app` | not a layer row | |
"""


class CheckLayersTest(unittest.TestCase):
    def tree(self, files: dict[str, str], doc: str = LAYERS) -> list[str]:
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "docs").mkdir()
            (root / "docs" / "architecture.md").write_text(doc, encoding="utf-8")
            (root / "app" / "src").mkdir(parents=True)
            for name, text in files.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            return check(root)

    def test_links_down_and_across_a_level_pass(self):
        errors = self.tree({
            "app/src/core/clock/clock.h": "",
            "app/src/core/async/delay.h": '#include "core/clock/clock.h"\n',
            "app/src/uikit/theme/look.h": "",
            "app/src/uikit/controls/button.cpp":
                '#include "uikit/theme/look.h"\n#include "native/bridge.h"\n'
                '#include "core/async/delay.h"\n#include <QWidget>\n#include "local.h"\n',
            "app/src/native/bridge.h": '#include "core/clock/clock.h"\n',
            "app/src/app/main.cpp": '#include "uikit/controls/button.h"\n',
            "runner/src/main.cpp": '#include "runner_window.h"\n#include <quorlan_runner/c.h>\n',
        })
        self.assertEqual(errors, [])

    def test_an_include_up_the_table_is_named_with_its_line(self):
        errors = self.tree({
            "app/src/uikit/look.h": "",
            "app/src/core/models/home.h": '#pragma once\n\n#include "uikit/look.h"\n',
        })
        self.assertEqual(len(errors), 1)
        self.assertIn("app/src/core/models/home.h:3", errors[0])
        self.assertIn("level 2 above app/src/core/models (level 1)", errors[0])

    def test_a_loop_between_folders_of_one_level_is_a_cycle(self):
        errors = self.tree({
            "app/src/core/api/a.h": '#include "core/http/b.h"\n',
            "app/src/core/http/b.cpp": '#include "core/models/c.h"\n',
            "app/src/core/http/b.h": "",
            "app/src/core/models/c.h": '#include "core/api/a.h"\n',
        })
        self.assertEqual(len(errors), 1)
        self.assertIn("include cycle", errors[0])
        for link in ("core/api -> core/http", "core/http -> core/models",
                     "core/models -> core/api"):
            self.assertIn(link, errors[0])

    def test_a_folder_outside_the_table_is_an_error(self):
        errors = self.tree({"app/src/screens/home.cpp": ""})
        self.assertEqual(errors, ["app/src/screens: folder missing from the layer table "
                                  "of docs/architecture.md"])

    def test_only_the_layers_section_counts(self):
        # The row under the next heading would put `app` on level 9.
        errors = self.tree({
            "app/src/app/main.cpp": "",
            "app/src/uikit/look.cpp": '#include "app/main.cpp"\n',
        })
        self.assertEqual(len(errors), 1)
        self.assertIn("level 4 above app/src/uikit (level 2)", errors[0])

    def test_the_program_may_not_include_the_application(self):
        errors = self.tree({
            "app/src/core/clock/clock.h": "",
            "runner/src/main.cpp": '#include "core/clock/clock.h"\n',
        })
        self.assertEqual(len(errors), 1)
        self.assertIn("runner/src/main.cpp:1", errors[0])

    def test_a_document_without_a_table_stops_the_check(self):
        with self.assertRaises(SystemExit):
            self.tree({}, doc="# Architecture\n\n## Layers\n\nNo table.\n")


if __name__ == "__main__":
    unittest.main()
