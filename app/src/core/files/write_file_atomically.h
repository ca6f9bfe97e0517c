#pragma once

#include <QByteArray>
#include <filesystem>

namespace quorlan {

// Replaces `file` with `bytes` so that a reader sees either the old file or
// the new one, never a part: the bytes go to the target path followed by
// ".tmp", are flushed to the disk, and the temporary file is renamed over
// the target. Missing folders above the file are created. A failure throws
// std::filesystem::filesystem_error; the target is then untouched and the
// temporary file removed. A stale temporary file is simply overwritten.
//
// Blocks until the disk has the bytes (fsync of the file and its folder), so
// it is a plain function: call it from a worker (BackgroundWorker), never on
// the UI thread.
void writeFileAtomically(const std::filesystem::path &file, const QByteArray &bytes);

} // namespace quorlan
