// One container's annotations as the protocol writes them ({start, end,
// kind, color?, underline?}), and the operations a student applies to them.
// A new range takes over whatever it covers; neighbours of the same look
// merge, so the list stays sorted and free of overlaps.

const kDefaultColor = 'yellow';
const kDefaultUnderline = 'solid';

const annotation = (start, end, style) => {
    const entry = {start, end, kind: style.kind};
    if (style.color)
        entry.color = style.color;
    if (style.underline)
        entry.underline = style.underline;
    return entry;
};

const sameLook = (a, b) => a.kind === b.kind && a.color === b.color && a.underline === b.underline;

// Sorted, without empty ranges, touching or overlapping ranges of one look
// joined.
export function normalise(list) {
    const sorted = list.filter((entry) => entry.end > entry.start)
                       .map((entry) => annotation(entry.start, entry.end, entry))
                       .sort((a, b) => a.start - b.start || a.end - b.end);
    const merged = [];
    for (const entry of sorted) {
        const last = merged[merged.length - 1];
        if (last && sameLook(last, entry) && entry.start <= last.end)
            last.end = Math.max(last.end, entry.end);
        else
            merged.push(entry);
    }
    return merged;
}

// Everything outside [start, end): ranges that reach into it are cut back,
// a range that spans it is split in two.
export function carve(list, start, end) {
    const kept = [];
    for (const entry of list) {
        if (entry.end <= start || entry.start >= end) {
            kept.push(entry);
            continue;
        }
        if (entry.start < start)
            kept.push(annotation(entry.start, start, entry));
        if (entry.end > end)
            kept.push(annotation(end, entry.end, entry));
    }
    return normalise(kept);
}

// The look an operation gives, starting from the look already there.
export function lookFor(op, base, color, underline) {
    if (op === 'highlight')
        return {kind: 'highlight', color: color || base.color || kDefaultColor,
                underline: base.underline};
    return {kind: 'underline', color: base.color, underline: underline || base.underline ||
                                                             kDefaultUnderline};
}

// Applies an operation to the range [start, end) of a fresh selection.
export function applyToRange(list, start, end, op, color, underline) {
    const rest = carve(list, start, end);
    if (op === 'remove')
        return rest;
    const covering = list.find((entry) => entry.start <= start && entry.end >= end);
    const look = lookFor(op, covering || {}, color, underline);
    return normalise([...rest, annotation(start, end, look)]);
}

// Applies an operation to the existing annotation at the index.
export function applyToEntry(list, index, op, color, underline) {
    const entry = list[index];
    if (!entry)
        return list;
    const others = list.filter((_, i) => i !== index);
    if (op === 'remove')
        return normalise(others);
    return normalise([...others, annotation(entry.start, entry.end,
                                            lookFor(op, entry, color, underline))]);
}
