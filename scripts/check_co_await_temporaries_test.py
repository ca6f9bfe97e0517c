#!/usr/bin/env python3
"""Cases for check_co_await_temporaries.py: what it flags and what it lets
through (the shapes today's tree uses)."""

import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leaves no cache folder in the tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_co_await_temporaries as check  # noqa: E402

FLAGGED = {
    "braced argument": "auto r = co_await api_.login(Request{name, password});",
    "designated options": "co_await nav->pushModal(kName, {}, Options{.clear = true});",
    "lambda argument": "co_await worker.run([&trip] { trip.done = true; });",
    "constructor argument": "co_await api_.send(Request(name));",
    "templated constructor": "co_await store.put(Row<Media>(key), bytes);",
    "inside co_return": "co_return co_await withTimeout(s, d, Lookup(url));",
}

PASSED = {
    "named and moved": "auto r = co_await api_.login(std::move(request));",
    "awaiter built in place": "co_return co_await ResultAwaiter(std::move(slot));",
    "string literal": 'co_await db.execute("INSERT INTO t VALUES (1)", std::move(params));',
    "literal with braces": 'co_await db.execute("{not code}");',
    "comment with braces": "co_await done; // { Request(x) }",
    "macro": "co_await delay(Q_TIMEOUT(5));",
    "member call": "const auto rows = co_await database_.select(query);",
    "operator": "auto operator co_await() noexcept { return Awaiter{*this}; }",
    "braces after the statement": "co_await *run; if (x) { Foo(y); }",
    "argument of an enclosing call": "use(co_await fetch(url), Thing{});",
}


def findings_for(code):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "case.cpp"
        path.write_text(code + "\n", encoding="utf-8")
        return check.check_file(path)


class CheckCoAwaitTemporaries(unittest.TestCase):
    def test_flags_temporaries_inside_the_awaited_expression(self):
        for what, code in FLAGGED.items():
            with self.subTest(what):
                self.assertEqual(len(findings_for(code)), 1, code)

    def test_lets_named_objects_and_in_place_awaiters_through(self):
        for what, code in PASSED.items():
            with self.subTest(what):
                self.assertEqual(findings_for(code), [], code)

    def test_reports_the_line_of_the_co_await(self):
        found = findings_for("void f();\n\nco_await g(\n    Thing{});")
        self.assertEqual(len(found), 1)
        self.assertIn("case.cpp:3:", found[0])


if __name__ == "__main__":
    unittest.main()
