// The graphing-calculator page. It loads the calculator service's script
// from the service's own host (the only place outside the island a page may
// reach), shows the graphing or the scientific calculator as told, and
// reports changes so the application can keep the student's work. When the
// service cannot be reached it says so quickly, and the application offers
// its own scientific calculator instead.
import {PageChannel} from './page_channel.js';
import {watchCalculatorLoad} from './calculator_loader.js';

const kBuild = 'quorlan-desmos/1';
const kApiVersion = 'v1.11';
// The service's script address and its key are a setting of the
// installation, kept beside this page, so a licensed key replaces the
// demonstration one without a change of code. The address's host is the one
// the calculator island allows.
const kServiceSettings = 'calculator_service.json';
// Changes are reported once the student has paused.
const kChangePauseMs = 2000;
const kModes = ['graphing', 'scientific'];

const channel = new PageChannel('desmos', kBuild);
const status = document.getElementById('status');
const calculators = {};
let saved = {};
let mode = 'graphing';
let loaded = false;
let failure = null;
let initialised = false;
let changeTimer = null;

const service = () => window.Desmos;

function noteChange() {
    clearTimeout(changeTimer);
    changeTimer = setTimeout(() => channel.send('desmos.changed', {}), kChangePauseMs);
}

function calculatorFor(which) {
    if (calculators[which])
        return calculators[which];
    const holder = document.getElementById(which);
    const made = which === 'graphing'
                     ? service().GraphingCalculator(holder, {keypad: true, expressions: true})
                     : service().ScientificCalculator(holder, {});
    // Not every calculator of the service keeps a state or reports changes.
    if (saved[which] && typeof made.setState === 'function')
        made.setState(saved[which]);
    if (typeof made.observeEvent === 'function')
        made.observeEvent('change', () => channel.guard('change', noteChange));
    calculators[which] = made;
    return made;
}

function show(which) {
    mode = which;
    for (const name of kModes)
        document.getElementById(name).hidden = name !== which;
    calculatorFor(which);
}

// The settings file is read once; a missing or malformed one fails the load
// as a script that could not be had.
function readServiceSettings(onRead, onError) {
    const request = new XMLHttpRequest();
    request.open('GET', kServiceSettings);
    request.onerror = onError;
    request.onload = () => {
        let settings = null;
        try {
            settings = JSON.parse(request.responseText);
        } catch {
            settings = null;
        }
        if (settings && typeof settings.script === 'string' &&
            typeof settings.apiKey === 'string')
            onRead(settings);
        else
            onError();
    };
    request.send();
}

function start() {
    if (!loaded || !initialised)
        return;
    try {
        show(mode);
    } catch (error) {
        fail('script');
        throw error;
    }
    status.hidden = true;
    channel.send('desmos.ready', {apiVersion: kApiVersion});
}

function fail(reason) {
    failure = reason;
    status.textContent = 'The graphing calculator is not available.';
    status.hidden = false;
    channel.send('desmos.failed', {reason});
}

channel.on('desmos.init', (message) => {
    mode = message.mode;
    const given = message.state;
    saved = given && typeof given === 'object' && !Array.isArray(given) ? given : {};
    initialised = true;
    if (failure !== null)
        channel.send('desmos.failed', {reason: failure});
    else
        start();
});

channel.on('desmos.mode', (message) => {
    mode = message.mode;
    if (loaded && failure === null && initialised)
        show(mode);
});

channel.on('desmos.getState', (message) => {
    const state = {};
    for (const name of kModes) {
        const calculator = calculators[name];
        const current = calculator && typeof calculator.getState === 'function'
                            ? calculator.getState()
                            : saved[name];
        if (current !== undefined)
            state[name] = current;
    }
    channel.send('desmos.state', {req: message.req, state});
});

channel.on('focus.release', () => {
    if (document.activeElement && document.activeElement !== document.body)
        document.activeElement.blur();
});

document.addEventListener('keydown', (event) => channel.guard('keydown', () => {
    if (event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey)
        channel.send('key', {key: 'Escape'});
}));
window.addEventListener('focus', () => channel.send('focus', {inIsland: true}));
window.addEventListener('blur', () => channel.send('focus', {inIsland: false}));

channel.start();
watchCalculatorLoad({
    isOnline: () => navigator.onLine,
    loadScript: (onLoad, onError) => readServiceSettings((settings) => {
        const script = document.createElement('script');
        script.src = settings.script + '?apiKey=' + encodeURIComponent(settings.apiKey);
        script.async = true;
        script.onload = onLoad;
        script.onerror = onError;
        document.head.append(script);
    }, onError),
    hasInterface: () => !!service() && typeof service().GraphingCalculator === 'function',
    setTimer: (work, ms) => setTimeout(work, ms),
    clearTimer: (timer) => clearTimeout(timer),
    onReady: () => channel.guard('load', () => {
        loaded = true;
        start();
    }),
    onFailed: (reason) => channel.guard('load', () => fail(reason)),
});
