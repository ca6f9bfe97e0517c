// Runs first in every document of an island view, frames included. It takes
// away what no request interceptor of the browser sees: peer connections
// (UDP and TCP to any address) and shared workers (whose WebSockets pass no
// interceptor). Calling one of them reports the attempt through the console,
// which only the view reads, and throws. In the top document it also stops
// the navigations away from the island that the browser settles without
// asking the view (about:blank, about:srcdoc).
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

// A new frame's first document is made before any script could run in it,
// and a page can reach it by index (window[i]) without its element. So a
// frame's window is guarded as soon as its element joins a document: the
// insertion event comes before the inserting script goes on, the parser
// delivers the observer's records before it runs the next script, and a
// document.write looks for frames before it returns.
const watchFrames = (node) => {
    if (!node || typeof node.querySelectorAll !== 'function')
        return;
    for (const element of [node, ...node.querySelectorAll('iframe, frame, object')])
        void element.contentWindow;
};
const onInserted = (event) => watchFrames(event.target);
const onParsed = (records) => {
    for (const record of records)
        record.addedNodes.forEach(watchFrames);
};
const Observer = window.MutationObserver;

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
    scope.addEventListener('DOMNodeInserted', onInserted, true);
    new Observer(onParsed).observe(scope.document, {childList: true, subtree: true});
    // Opening a document drops every listener of it and of its window, the
    // insertion watch too: it is set again before anything is written, and
    // a write to a closed document opens it through here first.
    const documents = scope.Document.prototype;
    const open = documents.open;
    const rewatch = (document) => {
        if (document.defaultView)
            document.defaultView.addEventListener('DOMNodeInserted', onInserted, true);
    };
    documents.open = function (...args) {
        const result = open.apply(this, args);
        if (args.length < 3)
            rewatch(this);
        return result;
    };
    for (const key of ['write', 'writeln']) {
        const write = documents[key];
        documents[key] = function (...args) {
            if (this.readyState === 'complete') {
                open.call(this);
                rewatch(this);
            }
            const result = write.apply(this, args);
            watchFrames(this);
            rewatch(this);
            return result;
        };
    }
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
