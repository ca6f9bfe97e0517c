/*
 * Turns glyph nodes into painter paths and keeps them in a function-local cache keyed by glyph
 * name. A miss builds the whole list first and stores it once it is complete.
 */
#include "exam/runner/runner_icons_paths.h"

#include "exam/runner/svg_path.h"

#include <QString>
#include <string_view>
#include <unordered_map>

namespace quorlan::sitting {

namespace {

QPainterPath nodePath(const LucideNode &node) {
    QPainterPath path;
    switch (node.kind) {
    case LucideNodeKind::path:
        return readSvgPath(QString::fromLatin1(node.pathData.data(),
                                               static_cast<qsizetype>(node.pathData.size())));
    case LucideNodeKind::ellipse:
        path.addEllipse(QPointF(node.first, node.second), node.third, node.fourth);
        break;
    case LucideNodeKind::rect:
        path.addRoundedRect(QRectF(node.first, node.second, node.third, node.fourth), node.fifth,
                            node.sixth);
        break;
    case LucideNodeKind::line:
        path.moveTo(node.first, node.second);
        path.lineTo(node.third, node.fourth);
        break;
    }
    return path;
}

} // namespace

std::vector<QPainterPath> buildLucidePaths(const LucideGlyph &glyph) {
    std::vector<QPainterPath> paths;
    paths.reserve(glyph.nodes.size());
    for (const LucideNode &node : glyph.nodes)
        paths.push_back(nodePath(node));
    return paths;
}

const std::vector<QPainterPath> &lucidePaths(const LucideGlyph &glyph) {
    // Names point into the constant glyph data, which lives as long as the
    // process.
    static std::unordered_map<std::string_view, std::vector<QPainterPath>> cache;
    // The name alone is the key: two glyphs with one name would share the paths of whichever was
    // asked for first.
    const auto found = cache.find(glyph.name);
    if (found != cache.end())
        return found->second;
    // The build runs before the insertion, so a throw leaves no entry and the next call tries
    // again. An unordered_map keeps references to its values valid as it grows, so the returned
    // reference holds.
    return cache.emplace(glyph.name, buildLucidePaths(glyph)).first->second;
}

} // namespace quorlan::sitting
