// Turns a question's texts into markup the page can show: sanitised HTML,
// formulas between dollar signs drawn by KaTeX, and images by media key.
// Each text is prepared once per module load.
import DOMPurify from './vendor/dompurify/purify.es.mjs';
import katex from './vendor/katex/katex.mjs';
import {splitFormulas} from './formula_split.js';

const kMediaPrefix = 'media:';
const kForbiddenTags = ['style', 'script', 'form', 'input', 'button', 'textarea', 'select',
                        'iframe', 'frame', 'object', 'embed', 'link', 'meta', 'base', 'video',
                        'audio', 'source', 'svg', 'math'];

// A "media:<key>" image waits for its key; any other image source but an
// inline picture would leave the island, so it is dropped.
DOMPurify.addHook('uponSanitizeAttribute', (node, data) => {
    if (data.attrName === 'src' && node.nodeName === 'IMG') {
        const source = data.attrValue.trim();
        if (source.startsWith(kMediaPrefix))
            node.setAttribute('data-media-key', source.slice(kMediaPrefix.length));
        if (!/^data:image\//i.test(source))
            data.keepAttr = false;
    }
    if (data.attrName === 'style' && /url\s*\(|expression\s*\(/i.test(data.attrValue))
        data.keepAttr = false;
});

const escapeText = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Plain text keeps its paragraphs and line breaks; markup is taken as it is.
function asMarkup(text) {
    if (/<[a-zA-Z!/]/.test(text))
        return text;
    return text.split(/\n\s*\n/)
        .filter((part) => part.trim() !== '')
        .map((part) => '<p>' + escapeText(part).replace(/\n/g, '<br>') + '</p>')
        .join('');
}

function drawFormulas(root, failures) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    const texts = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.parentElement || !node.parentElement.closest('code, pre'))
            texts.push(node);
    }
    for (const node of texts) {
        const parts = splitFormulas(node.data);
        if (parts.length === 1 && parts[0].text !== undefined)
            continue;
        const fragment = document.createDocumentFragment();
        for (const part of parts) {
            if (part.text !== undefined) {
                fragment.append(part.text);
                continue;
            }
            const holder = document.createElement('span');
            holder.className = part.display ? 'formula display' : 'formula';
            try {
                katex.render(part.tex, holder, {displayMode: part.display, throwOnError: true,
                                                strict: 'ignore', trust: false});
            } catch (error) {
                holder.className = 'formula failed';
                holder.textContent = part.source;
                failures.push(error.message);
            }
            fragment.append(holder);
        }
        node.replaceWith(fragment);
    }
    // The hidden copy for screen readers doubles the text a student marks.
    for (const hidden of root.querySelectorAll('.katex-mathml'))
        hidden.setAttribute('data-no-offsets', '');
}

// The markup of one text, with the messages of any formula that failed.
export function prepareText(text, failures) {
    const template = document.createElement('template');
    template.innerHTML = DOMPurify.sanitize(asMarkup(String(text || '')),
                                            {FORBID_TAGS: kForbiddenTags});
    drawFormulas(template.content, failures);
    return template.innerHTML;
}

// A question as the page shows it, and whether every formula drew.
export function prepareQuestion(question) {
    const failures = [];
    const options = [];
    const given = question.options || {};
    for (const key of Object.keys(given).sort()) {
        const option = given[key] || {};
        options.push({key, html: prepareText(option.text, failures),
                      imageKey: option.image_key || null});
    }
    return {
        id: question.id,
        mathInput: question.is_math_input === true,
        passageHtml: prepareText(question.question_text, failures),
        promptHtml: prepareText(question.question_prompt, failures),
        imageKey: question.question_image_key || null,
        options,
        failures,
    };
}
