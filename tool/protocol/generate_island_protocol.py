#!/usr/bin/env python3
"""Writes the island protocol's two sides from its one schema.

    generate_island_protocol.py SCHEMA CPP_DIR JS_FILE

CPP_DIR receives island_messages.h and island_messages.cpp (the message and
record classes, their writers and readers, and the schema text embedded for
the validator); JS_FILE receives the pages' protocol module. Both are written
only when their text changes, so a rebuild touches nothing needlessly.
"""

import json
import os
import sys
from collections import OrderedDict

# Records the application reads or writes as classes; the question objects of
# "module.load" travel as the JSON the exam bundle already holds.
RECORD_CLASSES = OrderedDict([
    ("Annotation", "IslandAnnotation"),
    ("AnnotationSet", "IslandAnnotationSet"),
    ("Rect", "IslandRect"),
    ("AnnotationStyle", "IslandAnnotationStyle"),
    ("ReviewInfo", "IslandReviewInfo"),
])
JSON_RECORDS = {"Question", "QuestionOption"}


def class_name(message_type):
    words = message_type.replace(".", " ").split()
    return "".join(w[0].upper() + w[1:] for w in words) + "Message"


def split_name(name):
    return (name[:-1], True) if name.endswith("?") else (name, False)


def cpp_type(spec):
    if isinstance(spec, str):
        return {"string": "std::string", "int": "std::int64_t", "number": "double",
                "bool": "bool", "any": "Json"}[spec]
    if "nullable" in spec:
        return "std::optional<%s>" % cpp_type(spec["nullable"])
    if "enum" in spec or spec.get("type") == "string":
        return "std::string"
    if "array" in spec:
        return "std::vector<%s>" % cpp_type(spec["array"])
    if "ref" in spec:
        if spec["ref"] in JSON_RECORDS:
            return "Json"
        return RECORD_CLASSES[spec["ref"]]
    raise SystemExit("unsupported specification: %r" % (spec,))


def write_expr(spec, value):
    """The C++ expression that turns `value` (of cpp_type(spec)) into Json."""
    if isinstance(spec, str):
        return "Json(%s)" % value
    if "nullable" in spec:
        inner = write_expr(spec["nullable"], "(*%s)" % value)
        return "(%s ? %s : Json(nullptr))" % (value, inner)
    if "enum" in spec or spec.get("type") == "string":
        return "Json(%s)" % value
    if "array" in spec:
        return "writeList(%s, [](const auto &item) { return %s; })" % (
            value, write_expr(spec["array"], "item"))
    if "ref" in spec:
        return value if spec["ref"] in JSON_RECORDS else "%s.toJson()" % value
    raise SystemExit("unsupported specification: %r" % (spec,))


def read_expr(spec, value):
    """The C++ expression that reads a validated Json `value` as cpp_type(spec)."""
    if isinstance(spec, str):
        return {"string": "readString(%s)", "int": "readInt(%s)", "number": "readNumber(%s)",
                "bool": "readBool(%s)", "any": "Json(%s)"}[spec] % value
    if "nullable" in spec:
        return "readNullable(%s, [](const Json &inner) { return %s; })" % (
            value, read_expr(spec["nullable"], "inner"))
    if "enum" in spec or spec.get("type") == "string":
        return "readString(%s)" % value
    if "array" in spec:
        return "readList(%s, [](const Json &item) { return %s; })" % (
            value, read_expr(spec["array"], "item"))
    if "ref" in spec:
        if spec["ref"] in JSON_RECORDS:
            return "Json(%s)" % value
        return "%s::fromJson(%s)" % (RECORD_CLASSES[spec["ref"]], value)
    raise SystemExit("unsupported specification: %r" % (spec,))


def fields_of(fields):
    out = []
    for raw, spec in fields.items():
        name, optional = split_name(raw)
        member_type = cpp_type(spec)
        if optional:
            member_type = "std::optional<%s>" % member_type
        out.append((name, optional, spec, member_type))
    return out


def write_body(fields, lines):
    for name, optional, spec, _ in fields:
        if optional:
            lines.append("    if (%s_) {" % name)
            lines.append("        json[\"%s\"] = %s;" % (name, write_expr(spec, "(*%s_)" % name)))
            lines.append("    }")
        else:
            lines.append("    json[\"%s\"] = %s;" % (name, write_expr(spec, "%s_" % name)))


def read_args(fields):
    args = []
    for name, optional, spec, _ in fields:
        if optional:
            args.append("readOptional(json, \"%s\", [](const Json &value) { return %s; })"
                        % (name, read_expr(spec, "value")))
        else:
            args.append(read_expr(spec, "json.at(\"%s\")" % name))
    return args


def declare_class(name, base, fields, extra, lines):
    lines.append("class %s%s {" % (name, " final : public " + base if base else ""))
    lines.append("public:")
    if fields:
        params = ", ".join("%s %s" % (t, n) for n, _, _, t in fields)
        lines.append("    %s%s(%s);" % ("explicit " if len(fields) == 1 else "", name, params))
    else:
        lines.append("    %s() = default;" % name)
    lines.extend(extra)
    for field_name, _, _, member_type in fields:
        lines.append("    const %s &%s() const { return %s_; }" % (member_type, field_name, field_name))
    lines.append("    bool operator==(const %s &) const = default;" % name)
    if fields:
        lines.append("")
        lines.append("private:")
        for field_name, _, _, member_type in fields:
            lines.append("    %s %s_;" % (member_type, field_name))
    lines.append("};")
    lines.append("")


def define_constructor(name, fields, lines):
    if not fields:
        return
    params = ", ".join("%s %s" % (t, n) for n, _, _, t in fields)
    inits = ", ".join("%s_(std::move(%s))" % (n, n) for n, _, _, _ in fields)
    lines.append("%s::%s(%s) : %s {}" % (name, name, params, inits))
    lines.append("")


def generate_cpp(schema, schema_text):
    types = schema["types"]
    messages = schema["messages"]
    h = ["// Generated by tool/protocol/generate_island_protocol.py from island_protocol.json.",
         "// Do not edit: change the schema and rebuild.", "#pragma once", "",
         "#include \"island/island_message.h\"", "", "#include <cstdint>", "#include <optional>",
         "#include <string>", "#include <vector>", "", "namespace quorlan::island {", ""]
    c = ["// Generated by tool/protocol/generate_island_protocol.py from island_protocol.json.",
         "#include \"island_messages.h\"", "", "#include \"island/island_json_read.h\"",
         "#include \"island/island_protocol_schema.h\"", "", "#include <utility>", "",
         "namespace quorlan::island {", ""]

    for record, cls in RECORD_CLASSES.items():
        fields = fields_of(types[record]["object"])
        declare_class(cls, None, fields, [
            "    static %s fromJson(const Json &json);" % cls,
            "    Json toJson() const;"], h)
        define_constructor(cls, fields, c)
        c.append("Json %s::toJson() const {" % cls)
        c.append("    Json json = Json::object();")
        write_body(fields, c)
        c.append("    return json;")
        c.append("}")
        c.append("")
        c.append("%s %s::fromJson(const Json &json) {" % (cls, cls))
        args = read_args(fields)
        c.append("    return %s{%s};" % (cls, ", ".join(args)))
        c.append("}")
        c.append("")

    for message_type, message in messages.items():
        cls = class_name(message_type)
        fields = fields_of(message["fields"])
        to_native = message["direction"] == "to_native"
        extra = ["    static constexpr std::string_view kType = \"%s\";" % message_type,
                 "    std::string_view type() const override { return kType; }",
                 "    MessageDirection direction() const override;",
                 "    std::vector<IslandKind> islands() const override;",
                 "    Json toJson() const override;"]
        if to_native:
            extra.append("    static %s fromJson(const Json &json);" % cls)
        declare_class(cls, "IslandMessage", fields, extra, h)
        define_constructor(cls, fields, c)
        c.append("MessageDirection %s::direction() const { return MessageDirection::%s; }"
                 % (cls, "toNative" if to_native else "toWeb"))
        c.append("")
        c.append("std::vector<IslandKind> %s::islands() const {" % cls)
        c.append("    return {%s};" % ", ".join("IslandKind::" + k for k in message["islands"]))
        c.append("}")
        c.append("")
        c.append("Json %s::toJson() const {" % cls)
        c.append("    Json json = envelope(kType);")
        write_body(fields, c)
        c.append("    return json;")
        c.append("}")
        c.append("")
        if to_native:
            c.append("%s %s::fromJson(%sconst Json &json) {" % (cls, cls, "" if fields else "[[maybe_unused]] "))
            c.append("    return %s{%s};" % (cls, ", ".join(read_args(fields))))
            c.append("}")
            c.append("")

    h.append("} // namespace quorlan::island")
    h.append("")

    c.append("std::unique_ptr<const IslandMessage> readIslandMessageOfType(std::string_view type,")
    c.append("                                                             const Json &json) {")
    for message_type, message in messages.items():
        if message["direction"] != "to_native":
            continue
        cls = class_name(message_type)
        c.append("    if (type == %s::kType) {" % cls)
        c.append("        return std::make_unique<const %s>(%s::fromJson(json));" % (cls, cls))
        c.append("    }")
    c.append("    return nullptr;")
    c.append("}")
    c.append("")
    c.append("std::string_view islandProtocolSchemaText() {")
    c.append("    return R\"schema(%s)schema\";" % schema_text)
    c.append("}")
    c.append("")
    c.append("} // namespace quorlan::island")
    c.append("")
    return "\n".join(h), "\n".join(c)


def generate_js(schema):
    messages = OrderedDict()
    for message_type, message in schema["messages"].items():
        messages[message_type] = OrderedDict([
            ("direction", message["direction"]),
            ("islands", message["islands"]),
            ("fields", [split_name(n)[0] for n in message["fields"]]),
            ("optional", [split_name(n)[0] for n in message["fields"] if n.endswith("?")]),
            ("spec", message["fields"]),
        ])
    body = json.dumps(messages, indent=2)
    types = json.dumps(schema["types"], indent=2)
    return """// Generated by tool/protocol/generate_island_protocol.py from island_protocol.json.
// Do not edit: change the schema and rebuild.
//
// The pages' half of the island protocol: every message's direction, islands
// and fields in their written order, and a builder that writes a message the
// way the application does (envelope first, then the fields in order, optional
// fields without a value left out).
(function (root) {
  "use strict";
  const PROTOCOL = %d;
  const TYPES = %s;
  const MESSAGES = %s;

  function message(type, fields) {
    const entry = MESSAGES[type];
    if (!entry) {
      throw new Error("unknown island message type " + type);
    }
    const out = { v: PROTOCOL, t: type };
    const given = fields || {};
    for (const name of entry.fields) {
      if (given[name] === undefined) {
        if (entry.optional.includes(name)) {
          continue;
        }
        throw new Error(type + "." + name + ": missing");
      }
      out[name] = given[name];
    }
    return out;
  }

  const api = Object.freeze({ PROTOCOL, TYPES, MESSAGES, message });
  if (typeof module === "object" && module.exports) {
    module.exports = api;
  } else {
    root.QuorlanIslandProtocol = api;
  }
})(typeof globalThis !== "undefined" ? globalThis : this);
""" % (schema["protocol"], types, body)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    schema_path, cpp_dir, js_file = argv[1:]
    with open(schema_path, encoding="utf-8") as source:
        schema_text = source.read()
    schema = json.loads(schema_text, object_pairs_hook=OrderedDict)
    if ")schema\"" in schema_text:
        raise SystemExit("the schema text cannot hold the raw-string delimiter )schema\"")
    header, source = generate_cpp(schema, schema_text)
    write_if_changed(os.path.join(cpp_dir, "island_messages.h"), header)
    write_if_changed(os.path.join(cpp_dir, "island_messages.cpp"), source)
    write_if_changed(js_file, generate_js(schema))


if __name__ == "__main__":
    main(sys.argv)
