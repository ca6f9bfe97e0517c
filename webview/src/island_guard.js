// Runs first in every document of an island view, frames included. It takes
// away what no request interceptor of the browser sees: peer connections
// (UDP and TCP to any address) and shared workers (whose WebSockets pass no
// interceptor). Calling one of them reports the attempt through the console,
// which only the view reads, and throws. In the top document it also stops
// the navigations away from the island that the browser settles without
// asking the view (about:blank, data:, about:srcdoc).
(function () {
'use strict';
const report = console.error.bind(console);
const refused = (what) => function () {
    report('QUORLAN_BLOCKED:' + what);
    throw new DOMException(what + ' is not available', 'NotAllowedError');
};
const taken = [
    ['RTCPeerConnection', 'webrtc'],
    ['webkitRTCPeerConnection', 'webrtc'],
    ['SharedWorker', 'sharedWorker'],
];
const frameElements = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'];
const guarded = new WeakSet();

const guard = (scope) => {
    if (guarded.has(scope))
        return;
    guarded.add(scope);
    // A frame's window may already be guarded from its parent when its
    // first real document keeps the same global: what is fixed stays.
    const changeable = (name) => {
        const descriptor = Object.getOwnPropertyDescriptor(scope, name);
        return !descriptor || descriptor.configurable;
    };
    for (const name of Object.getOwnPropertyNames(scope)) {
        if (/^(webkit)?RTC/.test(name) && changeable(name))
            delete scope[name];
    }
    for (const [name, what] of taken) {
        if (changeable(name))
            Object.defineProperty(scope, name, {value: refused(what)});
    }
    // A new frame's first document is made before any script could run in
    // it: the frame's window is guarded when the page reaches it through its
    // element, and when the element joins the document (the insertion event
    // comes before the inserting script goes on), which covers window[i].
    scope.addEventListener('DOMNodeInserted', (event) => {
        const node = event.target;
        if (!node || typeof node.querySelectorAll !== 'function')
            return;
        for (const element of [node, ...node.querySelectorAll('iframe, frame, object')])
            void element.contentWindow;
    }, true);
    for (const kind of frameElements) {
        const prototype = scope[kind] && scope[kind].prototype;
        const windowOf = prototype && Object.getOwnPropertyDescriptor(prototype, 'contentWindow');
        if (!windowOf)
            continue;
        for (const key of ['contentWindow', 'contentDocument']) {
            const descriptor = Object.getOwnPropertyDescriptor(prototype, key);
            if (!descriptor)
                continue;
            Object.defineProperty(prototype, key, {
                enumerable: descriptor.enumerable,
                get() {
                    const child = windowOf.get.call(this);
                    if (child) {
                        try {
                            guard(child);
                        } catch (error) {
                            // Another origin's window: nothing of it is reachable.
                        }
                    }
                    return descriptor.get.call(this);
                },
            });
        }
    }
};
guard(window);

// ISLAND_PREFIX is replaced by the island's address prefix when installed.
if (window === window.top && window.navigation) {
    window.navigation.addEventListener('navigate', (event) => {
        const url = event.destination.url;
        if (!event.cancelable || url.toLowerCase().startsWith('ISLAND_PREFIX'))
            return;
        event.preventDefault();
        report('QUORLAN_BLOCKED:navigation ' + url);
    });
}
})();
