/*
 * Asks the kernel, not the peer itself, for the user id behind the socket and compares it with
 * this process's real user id.
 */
#include "peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace quorlan::runner {

bool isSameUserPeer(int socketFd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return false;
    return credentials.uid == ::getuid();
}

} // namespace quorlan::runner
