// Splits a text into plain parts and formulas. "$$...$$" is a displayed
// formula and "$...$" an inline one; "\$" is a dollar sign. So that prices
// stay text, an inline formula must not start after or end before a blank,
// and its closing sign must not be followed by a digit.
// Parts: {text} or {tex, display, source}.
export function splitFormulas(input) {
    const parts = [];
    let plain = '';
    let i = 0;
    const flush = () => {
        if (plain !== '')
            parts.push({text: plain});
        plain = '';
    };
    while (i < input.length) {
        const c = input[i];
        if (c === '\\' && input[i + 1] === '$') {
            plain += '$';
            i += 2;
            continue;
        }
        if (c !== '$') {
            plain += c;
            ++i;
            continue;
        }
        if (input[i + 1] === '$') {
            const close = input.indexOf('$$', i + 2);
            if (close > i + 2) {
                flush();
                parts.push({tex: input.slice(i + 2, close), display: true,
                            source: input.slice(i, close + 2)});
                i = close + 2;
                continue;
            }
            plain += '$$';
            i += 2;
            continue;
        }
        const close = closingSign(input, i + 1);
        if (close < 0) {
            plain += c;
            ++i;
            continue;
        }
        flush();
        parts.push({tex: input.slice(i + 1, close), display: false,
                    source: input.slice(i, close + 1)});
        i = close + 1;
    }
    flush();
    return parts;
}

function closingSign(input, from) {
    if (from >= input.length || /\s/.test(input[from]))
        return -1;
    for (let j = from; j < input.length; ++j) {
        if (input[j] === '\n')
            return -1;
        if (input[j] === '\\') {
            ++j;
            continue;
        }
        if (input[j] === '$')
            return /\s/.test(input[j - 1]) || /[0-9]/.test(input[j + 1] || '') || j === from ? -1
                                                                                              : j;
    }
    return -1;
}
