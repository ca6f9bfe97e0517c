// The content page's pure rules: what the typed-answer box keeps, which key
// presses go to the application, and how a place in a container's text is
// counted. Nothing here touches the page, so the rules run under node too.

const kTextNode = 3;
const kElementNode = 1;
export const kGridInLimit = 5;

// A typed answer keeps digits, the minus sign, the point and the slash, at
// most five of them.
export function filterGridIn(text) {
    return String(text).replace(/[^-0-9./]/g, '').slice(0, kGridInLimit);
}

// The protocol's name of a key press the application handles, or null. The
// typed-answer box keeps its own keys, and a chord belongs to the system.
export function forwardedKey(event, inTypedBox, allowed) {
    if (inTypedBox || event.ctrlKey || event.altKey || event.metaKey)
        return null;
    const key = typeof event.key === 'string' && event.key.length === 1 ? event.key.toLowerCase()
                                                                         : event.key;
    return allowed.includes(key) ? key : null;
}

// Letters, buttons and the hidden copy of a formula are no part of the text
// a student marks, so their subtrees are left out of the count.
const skipped = (node) =>
    node.nodeType === kElementNode && typeof node.hasAttribute === 'function' &&
    node.hasAttribute('data-no-offsets');

const within = (ancestor, node) => {
    for (let at = node; at; at = at.parentNode) {
        if (at === ancestor)
            return true;
    }
    return false;
};

// The text nodes that count, in document order.
export function countedTextNodes(container) {
    const nodes = [];
    const walk = (node) => {
        if (node.nodeType === kTextNode) {
            nodes.push(node);
            return;
        }
        if (node !== container && skipped(node))
            return;
        for (const child of node.childNodes || [])
            walk(child);
    };
    walk(container);
    return nodes;
}

// The character offset within the container of a DOM boundary point (a
// node and an offset in it, as ranges give them), or null when the point
// is outside the container. A point inside a skipped subtree counts as its
// start.
export function offsetOf(container, target, targetOffset) {
    if (!within(container, target))
        return null;
    let count = 0;
    let found = null;
    const walk = (node) => {
        if (node.nodeType === kTextNode) {
            if (node === target) {
                found = count + Math.min(targetOffset, node.data.length);
                return true;
            }
            count += node.data.length;
            return false;
        }
        if (node !== container && skipped(node)) {
            if (within(node, target)) {
                found = count;
                return true;
            }
            return false;
        }
        const children = node.childNodes || [];
        for (let i = 0; i < children.length; ++i) {
            if (node === target && i === targetOffset) {
                found = count;
                return true;
            }
            if (walk(children[i]))
                return true;
        }
        if (node === target) {
            found = count;
            return true;
        }
        return false;
    };
    walk(container);
    return found;
}

// The pieces of text nodes that cover [start, end) of the container's text:
// each a node and the part of it, from and to, inside the range.
export function segmentsOf(container, start, end) {
    const pieces = [];
    let at = 0;
    for (const node of countedTextNodes(container)) {
        const length = node.data.length;
        const from = Math.max(start, at);
        const to = Math.min(end, at + length);
        if (from < to)
            pieces.push({node, from: from - at, to: to - at});
        at += length;
        if (at >= end)
            break;
    }
    return pieces;
}

// The container's text as counted, between two offsets.
export function textBetween(container, start, end) {
    return countedTextNodes(container).map((node) => node.data).join('').slice(start, end);
}
