/*
 * Builds an attempt's reference: id 42 gives "42", or "mt-42" for a midterm.
 */
#include "core/models/annotation.h"

namespace quorlan {

std::string AnnotationWriteRequest::attemptRef(AttemptKind kind, std::int64_t attemptId) {
    const std::string id = std::to_string(attemptId);
    return kind == AttemptKind::midterm ? "mt-" + id : id;
}

} // namespace quorlan
