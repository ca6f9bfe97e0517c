/*
 * Builds the practice modules that the harness shows, from fixture documents and images drawn in
 * memory. builtInHarnessModules() names two fixtures; for each, harnessModuleFromFixture() parses
 * the bundle, takes a module with questions and matches the bundle's media keys against the image
 * table. The table is shared by both modules and is drawn on first use, so the first call does the
 * painting and PNG encoding.
 */
#include "island/harness/harness_module.h"

#include "core/api/fixtures/fixture_documents.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace quorlan::island {

namespace {
constexpr int kImageWidth = 160;
constexpr int kImageHeight = 100;

constexpr const char *kImageKeys[] = {
    "question_images/math/2025-10-us-a/m1-q4-graph.png",
    "question_images/math/2025-10-us-a/m1-q6-a.png",
    "question_images/math/2025-10-us-a/m1-q6-b.png",
    "question_images/math/2025-10-us-a/m1-q6-c.png",
    "question_images/math/2025-10-us-a/m1-q6-d.png",
    "question_images/midterm/2026-10/m1-q3-circle.png",
    "question_images/midterm/2026-10/m2-q3-scatter.png",
    "question_images/rw/2025-10-us-a/m1-q6-chart.png",
};

// A plain labelled card per key: enough for the tester to see that the image
// arrived and where it sits in the question.
QByteArray drawImage(int index) {
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB888);
    // Hues lie 45 degrees apart, so the eight keys get distinct colours from 0 up to 315; a ninth
    // would wrap round to 0 again.
    image.fill(QColor::fromHsv((index * 45) % 360, 40, 245));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(40, 60, 90), 2));
    painter.drawRect(1, 1, kImageWidth - 3, kImageHeight - 3);
    // The line starts at y 84 and its right end drops with the index: y 16 for the first image, 58
    // for the eighth.
    painter.drawLine(12, kImageHeight - 16, kImageWidth - 12, 16 + index * 6);
    painter.drawText(QRect(0, 0, kImageWidth, kImageHeight), Qt::AlignCenter,
                     QStringLiteral("Figure %1").arg(index + 1));
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::string lowerExtension(const std::string &key) {
    const auto dot = key.rfind('.');
    const auto slash = key.rfind('/');
    // A dot before the last slash belongs to a folder name: in "maps.v2/plan" the dot is at 4 and
    // the slash at 7, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = key.substr(dot);
    // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
    // which is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}
} // namespace

std::string harnessMediaMime(const std::string &key) {
    const std::string extension = lowerExtension(key);
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".webp")
        return "image/webp";
    if (extension == ".svg")
        return "image/svg+xml";
    return "image/png";
}

const std::vector<std::pair<std::string, QByteArray>> &harnessImageTable() {
    // A local static is set up once, even with several threads calling. Drawing the text needs
    // fonts, so a QGuiApplication must exist by the first call.
    static const auto table = [] {
        std::vector<std::pair<std::string, QByteArray>> images;
        int index = 0;
        for (const char *key : kImageKeys)
            images.emplace_back(key, drawImage(index++));
        return images;
    }();
    return table;
}

HarnessModule harnessModuleFromFixture(std::string_view fixture, std::string subjectKey,
                                       QString label) {
    const Json document = loadFixture(fixture);
    const ExamBundle bundle = ExamBundle::fromJson(JsonReader::of(document, "$"));
    const auto found =
        std::find_if(bundle.modules.begin(), bundle.modules.end(), [](const ModuleContent &m) {
            return m.questions.has_value() && !m.questions->empty();
        });
    if (found == bundle.modules.end())
        throw std::runtime_error("No module with questions in " + std::string(fixture));

    // The initialisers follow the field order of HarnessModule, so reordering its fields breaks
    // this line. The questions are copied because the bundle ends with this function.
    HarnessModule module{std::move(subjectKey), std::move(label), found->id, *found->questions, {}};
    const auto &images = harnessImageTable();
    for (const MediaRef &ref : bundle.media) {
        const auto image = std::find_if(images.begin(), images.end(),
                                        [&](const auto &entry) { return entry.first == ref.key; });
        // A media key without a built-in image is left out, not treated as an error.
        if (image == images.end())
            continue;
        module.media.push_back({ref.key, image->second, harnessMediaMime(ref.key)});
    }
    return module;
}

std::vector<HarnessModule> builtInHarnessModules() {
    std::vector<HarnessModule> modules;
    modules.push_back(harnessModuleFromFixture("pastpaper_open.response.resume.json", "rw",
                                               QStringLiteral("Reading and Writing")));
    modules.push_back(
        harnessModuleFromFixture("pastpaper_open.response.json", "math", QStringLiteral("Math")));
    return modules;
}

} // namespace quorlan::island
