// Gives island pages window.chrome.webview before any page script runs:
// postMessage(value) sends the value's JSON to the application, and
// "message" events carry what the application posts (event.data).
// Injected inside a function together with the web channel's client, so
// neither leaves a global behind.
const target = new EventTarget();
const waiting = [];
let endpoint = null;

const webview = Object.freeze({
    postMessage(value) {
        const json = JSON.stringify(value);
        if (json === undefined)
            return;
        if (endpoint)
            endpoint.postMessage(json);
        else
            waiting.push(json);
    },
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
});

if (typeof window.chrome !== 'object' || window.chrome === null)
    window.chrome = {};
Object.defineProperty(window.chrome, 'webview', {value: webview, enumerable: true});

new QWebChannel(qt.webChannelTransport, (channel) => {
    endpoint = channel.objects.quorlanBridge;
    endpoint.message.connect((json) => {
        target.dispatchEvent(new MessageEvent('message', {data: JSON.parse(json)}));
    });
    for (const json of waiting.splice(0))
        endpoint.postMessage(json);
});
