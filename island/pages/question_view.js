// Draws one prepared question and its state into the page: the passage, the
// question, the choices with their letters or the typed-answer box, the
// review marks, images by media key and the annotation marks. It keeps no
// state of its own beyond the elements it was given.
import {segmentsOf} from './page_rules.js';

export const kContainers = ['passage', 'question', 'choices'];

const element = (tag, className, text) => {
    const node = document.createElement(tag);
    if (className)
        node.className = className;
    if (text !== undefined)
        node.textContent = text;
    return node;
};

export class QuestionView {
    constructor(root, media) {
        this.root_ = root;
        this.media_ = media;
        this.passage_ = root.querySelector('#passage');
        this.question_ = root.querySelector('#question');
        this.choices_ = root.querySelector('#choices');
        this.gridIn_ = root.querySelector('#gridin');
        this.gridInBox_ = root.querySelector('#gridin-box');
        this.gridInPreview_ = root.querySelector('#gridin-preview');
        this.number_ = root.querySelector('#number');
        this.flag_ = root.querySelector('#flag');
        this.review_ = root.querySelector('#review');
        this.questionImage_ = root.querySelector('#question-image');
    }

    container(name) {
        return name === 'passage' ? this.passage_ : name === 'question' ? this.question_
                                                                        : this.choices_;
    }

    // The container holding a node, by name, or null.
    containerOf(node) {
        const holder = node && (node.nodeType === 1 ? node : node.parentElement);
        const found = holder && holder.closest('[data-container]');
        return found ? found.getAttribute('data-container') : null;
    }

    show(question, index) {
        this.number_.textContent = String(index + 1);
        this.passage_.innerHTML = question.passageHtml;
        this.root_.classList.toggle('no-passage', this.passage_.textContent.trim() === '');
        this.question_.innerHTML = question.promptHtml;
        this.questionImage_.replaceChildren();
        if (question.imageKey)
            this.questionImage_.append(this.image_(question.imageKey, 'question-figure'));
        this.choices_.replaceChildren();
        for (const option of question.options)
            this.choices_.append(this.choiceRow_(option));
        const typed = question.mathInput || question.options.length === 0;
        this.gridIn_.hidden = !typed;
        this.root_.classList.toggle('typed-question', typed);
        this.choices_.hidden = typed;
        this.gridInBox_.value = '';
        this.gridInPreview_.textContent = '';
        this.bindImages(this.root_);
    }

    choiceRow_(option) {
        const row = element('div', 'choice-row');
        row.dataset.key = option.key;
        const choice = element('div', 'choice');
        choice.dataset.key = option.key;
        choice.setAttribute('role', 'radio');
        choice.setAttribute('tabindex', '0');
        choice.setAttribute('aria-checked', 'false');
        const letter = element('span', 'letter', option.key);
        letter.setAttribute('data-no-offsets', '');
        letter.setAttribute('aria-hidden', 'true');
        const text = element('span', 'choice-text');
        text.innerHTML = option.html;
        if (option.imageKey)
            text.append(this.image_(option.imageKey, 'choice-figure'));
        choice.append(letter, text);
        const strike = element('button', 'strike');
        strike.type = 'button';
        strike.dataset.key = option.key;
        strike.setAttribute('data-no-offsets', '');
        strike.setAttribute('aria-label', 'Cross out choice ' + option.key);
        strike.append(element('span', 'strike-letter', option.key));
        row.append(choice, strike);
        return row;
    }

    image_(key, className) {
        const image = element('img', className);
        image.alt = '';
        image.setAttribute('data-media-key', key);
        return image;
    }

    // Gives every image waiting for a key its picture, once it has arrived.
    bindImages(scope) {
        for (const image of scope.querySelectorAll('img[data-media-key]')) {
            const url = this.media_.get(image.getAttribute('data-media-key'));
            if (url && image.getAttribute('src') !== url)
                image.src = url;
        }
    }

    applyState(state, review) {
        const answer = state.answer || '';
        const eliminated = new Set(state.eliminated || []);
        for (const row of this.choices_.querySelectorAll('.choice-row')) {
            const key = row.dataset.key;
            const chosen = answer === key;
            row.classList.toggle('chosen', chosen);
            row.classList.toggle('eliminated', eliminated.has(key));
            row.querySelector('.choice').setAttribute('aria-checked', String(chosen));
            const strike = row.querySelector('.strike');
            strike.setAttribute('aria-pressed', String(eliminated.has(key)));
            strike.title = eliminated.has(key) ? 'Undo' : 'Cross out';
            row.classList.toggle('correct', !!review && review.correct === key);
            row.classList.toggle('incorrect',
                                 !!review && !review.isCorrect && review.studentAnswer === key);
        }
        if (!this.gridIn_.hidden && document.activeElement !== this.gridInBox_)
            this.gridInBox_.value = answer;
        this.gridInPreview_.textContent = this.gridIn_.hidden ? '' : answer;
        this.flag_.setAttribute('aria-pressed', String(!!state.flagged));
        this.root_.classList.toggle('flagged', !!state.flagged);
        this.review_.hidden = !review;
        if (review) {
            const given = review.studentAnswer === null || review.studentAnswer === ''
                              ? 'Omitted'
                              : review.studentAnswer;
            this.review_.className = review.isCorrect ? 'review right' : 'review wrong';
            this.review_.textContent =
                'Correct answer: ' + review.correct + ' \u00b7 Your answer: ' + given;
        }
    }

    // Redraws the marks of one container from its list; each mark carries
    // its annotation's id so a click can name it.
    drawAnnotations(name, list, idOf) {
        const holder = this.container(name);
        for (const mark of holder.querySelectorAll('mark.annot'))
            mark.replaceWith(...mark.childNodes);
        holder.normalize();
        list.forEach((entry, index) => {
            for (const piece of segmentsOf(holder, entry.start, entry.end)) {
                let node = piece.node;
                if (piece.from > 0)
                    node = node.splitText(piece.from);
                if (piece.to - piece.from < node.data.length)
                    node.splitText(piece.to - piece.from);
                const mark = element('mark', 'annot');
                mark.dataset.annotId = idOf(index);
                mark.classList.add('kind-' + entry.kind);
                if (entry.color)
                    mark.classList.add('color-' + entry.color);
                if (entry.underline)
                    mark.classList.add('underline-' + entry.underline);
                node.replaceWith(mark);
                mark.append(node);
            }
        });
    }
}
