// The system proxy for a URL.
#include "ffi/frame.h"
#include "proxy/proxy_lookup.h"
#include "quorlan_native.h"

namespace frame = quorlan::native::frame;

// The URL is checked only for NULL and valid UTF-8 before the process-wide lookup gets it. The
// caller frees the answer with qn_free.
extern "C" int32_t qn_proxy_for(const char *url, char **out_proxy) {
    frame::clearSlots(out_proxy);
    return frame::guard("qn_proxy_for", [&] {
        frame::requireSlot(out_proxy, "out_proxy");
        const auto urlText = frame::requireText(url, "url");
        frame::writeText(out_proxy, quorlan::native::ProxyLookup::process().proxyFor(urlText));
    });
}
