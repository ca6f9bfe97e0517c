// Watches the calculator service's script arrive. It settles once: ready
// when the script loaded and its interface is there, failed with the
// protocol's reason otherwise ("offline" without a network, "script" when
// the script failed or came without its interface, "timeout" when nothing
// settled within the time limit). The clock, the network state and the
// script tag are handed in, so the rule runs under a fake clock.
export const kLoadLimitMs = 6000;

export function watchCalculatorLoad({isOnline, loadScript, hasInterface, setTimer, clearTimer,
                                     onReady, onFailed}) {
    let settled = false;
    let timer = null;
    const settle = (reason) => {
        if (settled)
            return;
        settled = true;
        if (timer !== null)
            clearTimer(timer);
        if (reason === null)
            onReady();
        else
            onFailed(reason);
    };
    if (!isOnline()) {
        settle('offline');
        return;
    }
    timer = setTimer(() => settle('timeout'), kLoadLimitMs);
    loadScript(() => settle(hasInterface() ? null : 'script'),
               () => settle(isOnline() ? 'script' : 'offline'));
}
