// The pages' pure rules under node: the typed-answer filter, which keys go
// to the application, offsets within a container, annotation operations,
// formula splitting, the calculator's load watch on a fake clock and the
// outgoing-message check. Run: node --experimental-default-type=module
// island_page_rules_test.js <island folder>
import assert from 'node:assert/strict';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const folder = process.argv[2];
const load = (name) => import(pathToFileURL(path.join(folder, name)).href);
await load('island_protocol.js');
const protocol = globalThis.QuorlanIslandProtocol;
const rules = await load('page_rules.js');
const annotations = await load('annotation_list.js');
const {splitFormulas} = await load('formula_split.js');
const loader = await load('calculator_loader.js');
const {checkOutgoing} = await load('protocol_check.js');

const tests = [];
const test = (name, body) => tests.push({name, body});

test('the typed answer keeps five allowed characters', () => {
    const table = [['12', '12'], ['-1.5', '-1.5'], ['3/4', '3/4'], ['1a2b3', '123'],
                   ['123456', '12345'], [' 1 2 ', '12'], ['1e5', '15'], ['', ''],
                   ['\u0661\u0662', ''], ['+7', '7']];
    for (const [input, kept] of table)
        assert.equal(rules.filterGridIn(input), kept, input);
});

test('only protocol keys without chords and outside the typed box are forwarded', () => {
    const allowed = protocol.MESSAGES.key.spec.key.enum;
    const press = (key, extra = {}) => ({key, ctrlKey: false, altKey: false, metaKey: false,
                                         ...extra});
    const table = [
        [press('a'), false, 'a'], [press('A', {shiftKey: true}), false, 'a'],
        [press('M'), false, 'm'], [press('?'), false, '?'], [press('ArrowLeft'), false, 'ArrowLeft'],
        [press('ArrowRight'), false, 'ArrowRight'], [press('Escape'), false, 'Escape'],
        [press('e'), false, null], [press('Enter'), false, null], [press('ArrowUp'), false, null],
        [press('a', {ctrlKey: true}), false, null], [press('a', {altKey: true}), false, null],
        [press('r', {metaKey: true}), false, null], [press('a'), true, null],
        [press('Escape'), true, null],
    ];
    for (const [event, inBox, expected] of table)
        assert.equal(rules.forwardedKey(event, inBox, allowed), expected, JSON.stringify(event));
});

// A small tree of element and text nodes, as the DOM shapes them.
const text = (data) => ({nodeType: 3, data, parentNode: null});
const el = (attrs, ...children) => {
    const node = {nodeType: 1, childNodes: children, parentNode: null,
                  hasAttribute: (name) => attrs.includes(name)};
    for (const child of children)
        child.parentNode = node;
    return node;
};

test('offsets count the container text and skip letters', () => {
    const a = text('Hello ');
    const b = text('bold');
    const letter = text('A');
    const c = text(' world');
    const badge = el(['data-no-offsets'], letter);
    const inner = el([], b);
    const root = el([], a, badge, inner, c);
    assert.equal(rules.offsetOf(root, a, 0), 0);
    assert.equal(rules.offsetOf(root, a, 3), 3);
    assert.equal(rules.offsetOf(root, b, 2), 8);
    assert.equal(rules.offsetOf(root, c, 1), 11);
    assert.equal(rules.offsetOf(root, letter, 1), 6, 'inside a skipped subtree: its start');
    assert.equal(rules.offsetOf(root, root, 2), 6, 'between children');
    assert.equal(rules.offsetOf(root, root, 4), 16, 'after the last child');
    assert.equal(rules.offsetOf(root, inner, 1), 10);
    assert.equal(rules.offsetOf(root, text('elsewhere'), 0), null);
    assert.equal(rules.textBetween(root, 3, 12), 'lo bold w');
    const pieces = rules.segmentsOf(root, 4, 12);
    assert.deepEqual(pieces.map((p) => [p.node.data, p.from, p.to]),
                     [['Hello ', 4, 6], ['bold', 0, 4], [' world', 0, 2]]);
});

const yellow = (start, end) => ({start, end, kind: 'highlight', color: 'yellow'});

test('a range takes over what it covers and equal neighbours merge', () => {
    const table = [
        {name: 'first highlight', list: [], args: [2, 5, 'highlight', 'yellow'],
         want: [yellow(2, 5)]},
        {name: 'default colour', list: [], args: [2, 5, 'highlight'], want: [yellow(2, 5)]},
        {name: 'touching merges', list: [yellow(0, 2)], args: [2, 5, 'highlight', 'yellow'],
         want: [yellow(0, 5)]},
        {name: 'other colour splits', list: [yellow(0, 10)], args: [3, 6, 'highlight', 'blue'],
         want: [yellow(0, 3), {start: 3, end: 6, kind: 'highlight', color: 'blue'},
                yellow(6, 10)]},
        {name: 'remove cuts out', list: [yellow(0, 10)], args: [3, 6, 'remove'],
         want: [yellow(0, 3), yellow(6, 10)]},
        {name: 'underline keeps the colour', list: [yellow(2, 5)],
         args: [2, 5, 'underline', undefined, 'dashed'],
         want: [{start: 2, end: 5, kind: 'underline', color: 'yellow', underline: 'dashed'}]},
    ];
    for (const row of table)
        assert.deepEqual(annotations.applyToRange(row.list, ...row.args), row.want, row.name);
});

test('an existing annotation is restyled or removed', () => {
    const list = [yellow(0, 3), yellow(5, 9)];
    assert.deepEqual(annotations.applyToEntry(list, 1, 'highlight', 'pink'),
                     [yellow(0, 3), {start: 5, end: 9, kind: 'highlight', color: 'pink'}]);
    assert.deepEqual(annotations.applyToEntry(list, 0, 'remove'), [yellow(5, 9)]);
    assert.deepEqual(annotations.applyToEntry(list, 7, 'remove'), list);
});

test('formulas are split out and prices stay text', () => {
    assert.deepEqual(splitFormulas('Let $x^2$ be'),
                     [{text: 'Let '}, {tex: 'x^2', display: false, source: '$x^2$'},
                      {text: ' be'}]);
    assert.deepEqual(splitFormulas('$$\\frac{1}{2}$$'),
                     [{tex: '\\frac{1}{2}', display: true, source: '$$\\frac{1}{2}$$'}]);
    assert.deepEqual(splitFormulas('It costs $5 and $10.'), [{text: 'It costs $5 and $10.'}]);
    assert.deepEqual(splitFormulas('a \\$3 fee'), [{text: 'a $3 fee'}]);
    assert.deepEqual(splitFormulas('$ x$ and $y $'), [{text: '$ x$ and $y $'}]);
    assert.deepEqual(splitFormulas('no formula'), [{text: 'no formula'}]);
});

// A clock that runs only when told.
function fakeClock() {
    const timers = new Map();
    let now = 0;
    let next = 1;
    return {
        setTimer: (work, ms) => {
            timers.set(next, {at: now + ms, work});
            return next++;
        },
        clearTimer: (id) => timers.delete(id),
        advance: (ms) => {
            now += ms;
            for (const [id, timer] of [...timers]) {
                if (timer.at <= now) {
                    timers.delete(id);
                    timer.work();
                }
            }
        },
        pending: () => timers.size,
    };
}

function watch({online = true, script = 'hang', iface = true}) {
    const clock = fakeClock();
    const outcome = [];
    let network = online;
    let callbacks = null;
    loader.watchCalculatorLoad({
        isOnline: () => network,
        loadScript: (onLoad, onError) => (callbacks = {onLoad, onError}),
        hasInterface: () => iface,
        setTimer: clock.setTimer,
        clearTimer: clock.clearTimer,
        onReady: () => outcome.push('ready'),
        onFailed: (reason) => outcome.push(reason),
    });
    if (script === 'load')
        callbacks.onLoad();
    if (script === 'error')
        callbacks.onError();
    return {clock, outcome, callbacks, drop: () => (network = false)};
}

test('the calculator load settles once with the right reason', () => {
    assert.deepEqual(watch({online: false}).outcome, ['offline']);
    assert.deepEqual(watch({script: 'error'}).outcome, ['script']);
    const loaded = watch({script: 'load'});
    assert.deepEqual(loaded.outcome, ['ready']);
    assert.equal(loaded.clock.pending(), 0);
    assert.deepEqual(watch({script: 'load', iface: false}).outcome, ['script']);

    const hanging = watch({});
    hanging.clock.advance(loader.kLoadLimitMs - 1);
    assert.deepEqual(hanging.outcome, []);
    hanging.clock.advance(1);
    assert.deepEqual(hanging.outcome, ['timeout']);
    hanging.callbacks.onLoad();
    assert.deepEqual(hanging.outcome, ['timeout'], 'a late script changes nothing');

    const dropped = watch({});
    dropped.drop();
    dropped.callbacks.onError();
    assert.deepEqual(dropped.outcome, ['offline']);
    assert.equal(loader.kLoadLimitMs, 6000);
});

test('outgoing messages are checked like the application checks them', () => {
    const ok = (type, fields, island = 'content') =>
        checkOutgoing(protocol, protocol.message(type, fields), island);
    assert.equal(ok('answer.choose', {qid: 3, key: 'B'}), null);
    assert.equal(ok('answer.choose', {qid: 3, key: 'b'}), '$.key: does not match ^[A-F]$');
    assert.equal(ok('answer.input', {qid: 3, value: '123456'}), '$.value: longer than 5');
    assert.equal(ok('annot.changed', {qid: 1, container: 'passage',
                                      list: [{start: 1, end: 2, kind: 'bold'}]}),
                 '$.list[0].kind: expected one of ["highlight","underline"]');
    assert.equal(ok('question.shown', {qid: 1.5, ms: 2}), '$.qid: expected integer');
    assert.equal(ok('desmos.failed', {reason: 'offline'}), '$.t: desmos.failed is not for the ' +
                                                           'content island');
    assert.equal(ok('desmos.failed', {reason: 'offline'}, 'desmos'), null);
    assert.equal(checkOutgoing(protocol, {v: 1, t: 'question.show'}, 'content'),
                 '$.t: question.show is not toNative');
    assert.equal(checkOutgoing(protocol, {v: 1, t: 'selection.clear', extra: 1}, 'content'),
                 '$.extra: unexpected field');
    assert.equal(ok('selection.current', {req: 1, qid: 0, container: null, text: null}), null);
});

let failed = 0;
for (const {name, body} of tests) {
    try {
        body();
        console.log('ok   ' + name);
    } catch (error) {
        failed += 1;
        console.log('FAIL ' + name + '\n' + error.stack);
    }
}
process.exit(failed === 0 ? 0 : 1);
