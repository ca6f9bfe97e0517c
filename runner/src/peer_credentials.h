#pragma once

namespace quorlan::runner {

// Whether the process at the other end of a connected Unix socket runs as
// this process's user (SO_PEERCRED). False when that cannot be read.
bool isSameUserPeer(int socketFd);

} // namespace quorlan::runner
