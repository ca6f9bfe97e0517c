#pragma once

#include <QByteArray>
#include <filesystem>
#include <qcoro/qcorotask.h>

namespace quorlan {

// Replaces `file` with `bytes` so that a reader sees either the old file or
// the new one, never a part: the bytes go to the target path followed by
// ".tmp", are flushed to the disk, and the temporary file is renamed over
// the target. Missing folders above the file are created. A failure throws
// std::filesystem::filesystem_error; the target is then untouched and the
// temporary file removed. A stale temporary file is simply overwritten.
QCoro::Task<> writeFileAtomically(std::filesystem::path file, QByteArray bytes);

} // namespace quorlan
