#pragma once

#include <qcoro/qcorotask.h>

namespace quorlan {

class ServiceSet;

// The start's two awaited restores, each guarded so that whatever fails the
// root still has a page to show: the session from the token file (a file
// that cannot be read is no session), then, when signed in, the cached home
// from the user's store. A store that cannot be opened (a damaged database,
// set aside by the service set) is logged and signs the student out, so
// the sign-in page shows and the next sign-in starts on a fresh store.
QCoro::Task<> restoreAtStart(ServiceSet &services);

} // namespace quorlan
