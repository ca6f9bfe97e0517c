// The divider between the passage and the question. It follows the pointer
// while dragged and tells its owner where it came to rest; the split is the
// passage's share of the width the page may use, kept within bounds so
// neither pane disappears.
const kSplitMin = 0.2;
const kSplitMax = 0.8;

// `host` gives: guard(where, work), locked(), usableBox() (left and width
// of the panes' area), move(split) while dragging and rest(split) at the end.
export function attachDivider(divider, host) {
    let split = null;
    divider.addEventListener('pointerdown', (event) => host.guard('divider', () => {
        if (host.locked())
            return;
        divider.setPointerCapture(event.pointerId);
        divider.classList.add('dragging');
        split = null;
    }));
    divider.addEventListener('pointermove', (event) => host.guard('divider', () => {
        if (!divider.hasPointerCapture(event.pointerId))
            return;
        const box = host.usableBox();
        if (box.width <= 0)
            return;
        split = Math.min(kSplitMax, Math.max(kSplitMin, (event.clientX - box.left) / box.width));
        host.move(split);
    }));
    divider.addEventListener('pointerup', (event) => host.guard('divider', () => {
        if (!divider.hasPointerCapture(event.pointerId))
            return;
        divider.releasePointerCapture(event.pointerId);
        divider.classList.remove('dragging');
        if (split !== null)
            host.rest(split);
    }));
}
