/*
 * Gathers a question's keys as copies, following the order of its options map.
 */
#include "core/models/exam_bundle.h"

namespace quorlan {

std::vector<std::string> Question::optionKeys() const {
    std::vector<std::string> keys;
    // A typed answer has no options and gives an empty list, while mediaKeys() can still return
    // the question's own image.
    if (options) {
        for (const auto &[key, option] : *options)
            keys.push_back(key);
    }
    return keys;
}

std::vector<std::string> Question::mediaKeys() const {
    std::vector<std::string> keys;
    if (questionImageKey)
        keys.push_back(*questionImageKey);
    if (options) {
        for (const auto &[key, option] : *options) {
            if (option.imageKey)
                keys.push_back(*option.imageKey);
        }
    }
    return keys;
}

} // namespace quorlan
