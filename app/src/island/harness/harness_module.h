#pragma once

#include "core/models/exam_bundle.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::island {

// One image that the island may ask for, with its MIME type.
struct HarnessMedia {
    std::string key;
    QByteArray bytes;
    std::string mime;
};

// One built-in practice module that the harness feeds to the island.
struct HarnessModule {
    std::string subjectKey; // "rw" or "math": the subject of "init"
    QString label;          // "Reading and Writing" or "Math"
    std::int64_t moduleId = 0;
    std::vector<Question> questions; // never empty
    std::vector<HarnessMedia> media; // in the bundle's media order
};

// The MIME type for a media key, from its extension (any case); PNG when the
// extension is not one of the known image types.
std::string harnessMediaMime(const std::string &key);

// The harness's built-in images: a 160 by 100 RGB PNG for each media key
// that the built-in bundles use, drawn once.
const std::vector<std::pair<std::string, QByteArray>> &harnessImageTable();

// The module of one built-in fixture: the bundle's first module that has
// questions, and its media that the image table holds. Throws
// FixtureDocumentError for an unknown fixture and std::runtime_error for a
// bundle without such a module.
HarnessModule harnessModuleFromFixture(std::string_view fixture, std::string subjectKey,
                                       QString label);

// Reading and Writing, then Math.
std::vector<HarnessModule> builtInHarnessModules();

} // namespace quorlan::island
