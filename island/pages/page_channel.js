// The page's end of the island channel: every message out is built by the
// protocol module and checked before it leaves; every message in goes to
// its handler inside a guard, so a fault in the page becomes an "error"
// report and never reaches the application as an exception.
import './island_protocol.js';
import {checkOutgoing} from './protocol_check.js';

const protocol = globalThis.QuorlanIslandProtocol;
const kWhereLimit = 200;
const kMessageLimit = 2000;

const clip = (text, limit) => {
    const value = String(text);
    return value.length > limit ? value.slice(0, limit) : value;
};

export class PageChannel {
    constructor(island, build) {
        this.island_ = island;
        this.build_ = build;
        this.handlers_ = new Map();
        this.webview_ = window.chrome && window.chrome.webview;
    }

    on(type, handler) {
        this.handlers_.set(type, handler);
    }

    // Listens to the application and to the page's own uncaught faults,
    // then tells the application the page is ready.
    start() {
        if (!this.webview_)
            return;
        this.webview_.addEventListener('message', (event) => this.receive_(event.data));
        window.addEventListener('error', (event) =>
            this.reportError('page', event.message || String(event.error)));
        window.addEventListener('unhandledrejection', (event) =>
            this.reportError('promise', event.reason && event.reason.message || event.reason));
        this.send('ready', {build: this.build_, protocol: protocol.PROTOCOL});
    }

    // Sends a message when it is valid; a message that is not is reported
    // as the page's own error instead. Returns whether it went out.
    send(type, fields) {
        let message;
        let problem;
        try {
            message = protocol.message(type, fields);
            problem = checkOutgoing(protocol, message, this.island_);
        } catch (error) {
            problem = error.message;
        }
        if (problem) {
            if (type !== 'error')
                this.reportError('send ' + type, problem);
            return false;
        }
        if (this.webview_)
            this.webview_.postMessage(message);
        return true;
    }

    reportError(where, message) {
        this.send('error', {where: clip(where, kWhereLimit), message: clip(message, kMessageLimit)});
    }

    // Runs work, reporting whatever it throws under the given place.
    guard(where, work) {
        try {
            return work();
        } catch (error) {
            this.reportError(where, error && error.message ? error.message : error);
            return undefined;
        }
    }

    receive_(data) {
        this.guard('receive', () => {
            if (data === null || typeof data !== 'object' || data.v !== protocol.PROTOCOL)
                throw new Error('not a protocol message');
            const handler = this.handlers_.get(data.t);
            if (!handler)
                throw new Error('unhandled message ' + data.t);
            this.guard(data.t, () => handler(data));
        });
    }
}
