// The question-content page. It shows what the application tells it (the
// module's questions, the current question with its state, the view
// settings) and reports what the student does; the application's engine
// holds every answer, flag, elimination and annotation, and sends back its
// own state after each change, so the page only ever paints ahead of it.
import {PageChannel} from './page_channel.js';
import {QuestionView, kContainers} from './question_view.js';
import {prepareQuestion} from './question_markup.js';
import {filterGridIn, forwardedKey, offsetOf, textBetween} from './page_rules.js';
import {applyToEntry, applyToRange} from './annotation_list.js';
import {attachDivider} from './pane_divider.js';

const kBuild = 'quorlan-content/1';
const kSelectionTextLimit = 500;
const protocol = globalThis.QuorlanIslandProtocol;
const kForwardedKeys = protocol.MESSAGES.key.spec.key.enum;

const channel = new PageChannel('content', kBuild);
const layout = document.getElementById('layout');
const media = new Map();
const view = new QuestionView(document.body, media);
const gridInBox = document.getElementById('gridin-box');

const settings = {mode: 'exam', subject: 'rw', zoom: 1, split: 0.5, highlighterOn: false,
                  eliminatorOn: false, inputLocked: false, calcReservePx: 0};
let questions = new Map();
// The question on screen: its id, state and annotations per container.
let shown = null;
let selectionCounter = 0;
const selections = new Map();
// Whether the application was last told of a selection or a mark click,
// so that the next click elsewhere tells it they are gone.
let pointedOut = false;

const rectOf = (box) => ({x: box.left, y: box.top, w: box.width, h: box.height});
const reviewing = () => settings.mode === 'review' || (shown && shown.review);
const canAct = () => shown !== null && !settings.inputLocked && !reviewing();

function applyView() {
    const root = document.documentElement.style;
    root.setProperty('--zoom', String(settings.zoom));
    root.setProperty('--split', String(settings.split));
    root.setProperty('--calc-reserve', settings.calcReservePx + 'px');
    const body = document.body.classList;
    body.toggle('subject-math', settings.subject === 'math');
    body.toggle('subject-rw', settings.subject !== 'math');
    body.toggle('highlighter-on', settings.highlighterOn);
    body.toggle('eliminator-on', settings.eliminatorOn);
    body.toggle('input-locked', settings.inputLocked);
    body.toggle('review-mode', settings.mode === 'review');
    document.getElementById('eliminator')
        .setAttribute('aria-pressed', String(settings.eliminatorOn));
    gridInBox.disabled = settings.inputLocked || settings.mode === 'review';
    // Mathematics reads as one column: the passage joins the question.
    const passage = document.getElementById('passage');
    const home = settings.subject === 'math' ? document.getElementById('passage-slot')
                                             : document.querySelector('#passage-pane .pane-scroll');
    if (passage.parentElement !== home)
        home.append(passage);
}

const annotationId = (qid, container, index) => qid + ':' + container + ':' + index;

function drawAnnotations(container) {
    view.drawAnnotations(container, shown.annotations[container],
                         (index) => annotationId(shown.qid, container, index));
}

channel.on('init', (message) => {
    Object.assign(settings, {mode: message.mode, subject: message.subject, zoom: message.zoom,
                             split: message.split, highlighterOn: message.highlighterOn,
                             eliminatorOn: message.eliminatorOn,
                             calcReservePx: message.calcReservePx});
    applyView();
});

channel.on('view.set', (message) => {
    for (const name of ['zoom', 'split', 'highlighterOn', 'eliminatorOn', 'inputLocked',
                        'calcReservePx']) {
        if (message[name] !== undefined)
            settings[name] = message[name];
    }
    applyView();
});

channel.on('module.load', (message) => {
    const started = performance.now();
    const failed = [];
    questions = new Map();
    shown = null;
    selections.clear();
    for (const question of message.questions) {
        try {
            const prepared = prepareQuestion(question);
            questions.set(question.id, prepared);
            if (prepared.failures.length > 0)
                failed.push(question.id);
        } catch (error) {
            failed.push(question.id);
            channel.reportError('module.load', 'question ' + question.id + ': ' + error.message);
        }
    }
    channel.send('module.loaded',
                 {moduleId: message.moduleId, ms: performance.now() - started, failed});
});

channel.on('media.put', (message) => {
    const bytes = Uint8Array.from(atob(message.b64), (c) => c.charCodeAt(0));
    const old = media.get(message.key);
    media.set(message.key, URL.createObjectURL(new Blob([bytes], {type: message.mime})));
    if (old)
        URL.revokeObjectURL(old);
    view.bindImages(document.body);
});

channel.on('question.show', (message) => {
    const started = performance.now();
    const question = questions.get(message.qid);
    if (!question)
        throw new Error('question ' + message.qid + ' is not loaded');
    window.getSelection().removeAllRanges();
    shown = {
        qid: message.qid,
        question,
        state: {answer: message.answer, eliminated: message.eliminated,
                flagged: message.flagged},
        annotations: {},
        review: message.review || null,
    };
    view.show(question, message.index);
    view.applyState(shown.state, shown.review);
    for (const container of kContainers) {
        shown.annotations[container] = message.annotations[container] || [];
        drawAnnotations(container);
    }
    const scrollTop = message.scrollTop !== undefined ? message.scrollTop : 0;
    for (const pane of document.querySelectorAll('.pane-scroll'))
        pane.scrollTop = scrollTop;
    channel.send('question.shown', {qid: message.qid, ms: performance.now() - started});
});

channel.on('state.patch', (message) => {
    if (!shown || shown.qid !== message.qid)
        return;
    for (const name of ['answer', 'eliminated', 'flagged']) {
        if (message[name] !== undefined)
            shown.state[name] = message[name];
    }
    view.applyState(shown.state, shown.review);
});

channel.on('annot.apply', (message) => {
    if (!shown)
        return;
    let container;
    let list;
    if (message.selectionId !== undefined) {
        const selection = selections.get(message.selectionId);
        if (!selection || selection.qid !== shown.qid)
            return;
        container = selection.container;
        list = applyToRange(shown.annotations[container], selection.start, selection.end,
                            message.op, message.color, message.underline);
        window.getSelection().removeAllRanges();
    } else if (message.annotId !== undefined) {
        const [qid, name, index] = message.annotId.split(':');
        if (Number(qid) !== shown.qid || !kContainers.includes(name))
            return;
        container = name;
        list = applyToEntry(shown.annotations[container], Number(index), message.op,
                            message.color, message.underline);
    } else {
        return;
    }
    shown.annotations[container] = list;
    drawAnnotations(container);
    channel.send('annot.changed', {qid: shown.qid, container, list});
});

// The current selection inside one container: its name and offsets, or null.
function currentSelection() {
    const selection = window.getSelection();
    if (!shown || selection.rangeCount === 0 || selection.isCollapsed)
        return null;
    const range = selection.getRangeAt(0);
    const container = view.containerOf(range.startContainer);
    if (!container || container !== view.containerOf(range.endContainer))
        return null;
    const holder = view.container(container);
    const start = offsetOf(holder, range.startContainer, range.startOffset);
    const end = offsetOf(holder, range.endContainer, range.endOffset);
    if (start === null || end === null || end <= start)
        return null;
    return {container, start, end, range,
            text: textBetween(holder, start, end).slice(0, kSelectionTextLimit)};
}

channel.on('selection.get', (message) => {
    const current = currentSelection();
    channel.send('selection.current', {req: message.req, qid: shown ? shown.qid : 0,
                                       container: current ? current.container : null,
                                       text: current ? current.text : null});
});

channel.on('focus.release', () => {
    if (document.activeElement && document.activeElement !== document.body)
        document.activeElement.blur();
});

// A finished selection becomes a report the application turns into a mark.
// A plain click on a mark is reported by the click itself.
function reportSelection(onMark) {
    const current = settings.highlighterOn && canAct() ? currentSelection() : null;
    if (!current) {
        if (pointedOut && !onMark && window.getSelection().isCollapsed) {
            pointedOut = false;
            channel.send('selection.clear', {});
        }
        return false;
    }
    const selectionId = 's' + ++selectionCounter;
    selections.set(selectionId, {qid: shown.qid, container: current.container,
                                 start: current.start, end: current.end});
    pointedOut = true;
    channel.send('selection', {selectionId, qid: shown.qid, container: current.container,
                               start: current.start, end: current.end, text: current.text,
                               rect: rectOf(current.range.getBoundingClientRect())});
    return true;
}

function reportAnnotationClick(mark) {
    const annotId = mark.dataset.annotId;
    const [, container, index] = annotId.split(':');
    const entry = shown.annotations[container][Number(index)];
    if (!entry)
        return;
    let box = null;
    for (const piece of document.querySelectorAll('mark.annot')) {
        if (piece.dataset.annotId !== annotId)
            continue;
        const r = piece.getBoundingClientRect();
        box = box ? {left: Math.min(box.left, r.left), top: Math.min(box.top, r.top),
                     right: Math.max(box.right, r.right), bottom: Math.max(box.bottom, r.bottom)}
                  : {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    }
    const current = {};
    if (entry.color)
        current.color = entry.color;
    if (entry.underline)
        current.underline = entry.underline;
    pointedOut = true;
    channel.send('annot.click', {annotId, qid: shown.qid, container,
                                 rect: {x: box.left, y: box.top, w: box.right - box.left,
                                        h: box.bottom - box.top},
                                 current});
}

function choose(key) {
    if (!canAct() || shown.state.eliminated.includes(key))
        return;
    shown.state.answer = key;
    view.applyState(shown.state, shown.review);
    channel.send('answer.choose', {qid: shown.qid, key});
}

function eliminate(key) {
    if (!canAct() || !settings.eliminatorOn)
        return;
    const on = !shown.state.eliminated.includes(key);
    shown.state.eliminated =
        on ? [...shown.state.eliminated, key].sort()
           : shown.state.eliminated.filter((other) => other !== key);
    if (on && shown.state.answer === key)
        shown.state.answer = null;
    view.applyState(shown.state, shown.review);
    channel.send('answer.eliminate', {qid: shown.qid, key, on});
}

document.addEventListener('mouseup', (event) => channel.guard('mouseup', () => {
    const onMark = !!event.target.closest && !!event.target.closest('mark.annot');
    // The browser settles the selection after the event.
    setTimeout(() => channel.guard('selection', () => reportSelection(onMark)), 0);
}));

document.addEventListener('click', (event) => channel.guard('click', () => {
    const target = event.target;
    if (!window.getSelection().isCollapsed && view.containerOf(target))
        return;
    const mark = target.closest('mark.annot');
    if (mark && shown && !reviewing()) {
        reportAnnotationClick(mark);
        return;
    }
    const strike = target.closest('.strike');
    if (strike) {
        eliminate(strike.dataset.key);
        return;
    }
    const choice = target.closest('.choice');
    if (choice) {
        choose(choice.dataset.key);
        return;
    }
    if (target.closest('#flag') && canAct()) {
        shown.state.flagged = !shown.state.flagged;
        view.applyState(shown.state, shown.review);
        channel.send('flag.toggle', {qid: shown.qid});
        return;
    }
    if (target.closest('#eliminator') && !settings.inputLocked && !reviewing()) {
        settings.eliminatorOn = !settings.eliminatorOn;
        applyView();
        channel.send('eliminator.toggle', {});
    }
}));

document.addEventListener('keydown', (event) => channel.guard('keydown', () => {
    const inTypedBox = event.target === gridInBox;
    const choice = !inTypedBox && event.target.closest && event.target.closest('.choice');
    if (choice && (event.key === 'Enter' || event.key === ' ')) {
        event.preventDefault();
        choose(choice.dataset.key);
        return;
    }
    const key = forwardedKey(event, inTypedBox, kForwardedKeys);
    if (key === null)
        return;
    event.preventDefault();
    channel.send('key', {key});
}));

gridInBox.addEventListener('input', () => channel.guard('gridin', () => {
    const value = filterGridIn(gridInBox.value);
    if (value !== gridInBox.value)
        gridInBox.value = value;
    if (!canAct() || value === (shown.state.answer || ''))
        return;
    shown.state.answer = value;
    view.applyState(shown.state, shown.review);
    channel.send('answer.input', {qid: shown.qid, value});
}));

window.addEventListener('focus', () => channel.send('focus', {inIsland: true}));
window.addEventListener('blur', () => channel.send('focus', {inIsland: false}));

// The application hears only where the divider came to rest, and answers
// with the position it keeps.
attachDivider(document.getElementById('divider'), {
    guard: (where, work) => channel.guard(where, work),
    locked: () => settings.inputLocked,
    usableBox: () => {
        const box = layout.getBoundingClientRect();
        return {left: box.left, width: box.width - settings.calcReservePx};
    },
    move: (split) => {
        settings.split = split;
        applyView();
    },
    rest: (split) => channel.send('split.changed', {split}),
});

applyView();
channel.start();
