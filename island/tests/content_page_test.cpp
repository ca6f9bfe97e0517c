/*
 * Tests the content page in a browser view by posting it protocol messages and checking what it
 * reports back and what its document then holds. Each test calls start(), which opens the page,
 * loads the three-question module, sends the figure and shows one question; the test then acts and
 * reads replies by type. Acting has two routes: script run inside the page, which is quick and
 * needs no layout, and mouse events sent through the shown view, which need frames drawn first.
 * Where a test expects silence, it first asks for the current selection and waits for that reply,
 * so that earlier messages have had their turn.
 */
#include "island_page_fixture.h"
#include "test_output.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace quorlan::island::pages_test {
namespace {

using Json = nlohmann::json;

// The ids are consecutive and follow the module's order, because start() derives a question's
// index from its id: 102 - 101 gives index 1 for the typed question. A new question needs the next
// id and a larger total in show().
constexpr int kPassageQuestion = 101;
constexpr int kTypedQuestion = 102;
constexpr int kBrokenQuestion = 103;

// The typed question keeps the "mcq" type of the others and differs by is_math_input and by null
// options. The id doubles as the order.
Json question(int id, bool mathInput, const std::string &text, const std::string &prompt,
              Json options, Json imageKey = nullptr) {
    return {{"id", id},
            {"order", id},
            {"question_type", "mcq"},
            {"is_math_input", mathInput},
            {"question_text", text},
            {"question_prompt", prompt},
            {"question_image_key", imageKey},
            {"options", options}};
}

Json option(const std::string &text) {
    return {{"text", text}, {"image_key", nullptr}};
}

// Three questions: a passage with markup, a formula and a figure; a typed
// answer; and one whose formula cannot be drawn.
Json module() {
    Json questions = Json::array();
    // Each piece of this passage has its own check in the first test: one formula each in the
    // passage, the prompt and choice B, a script that must vanish, a picture served under the key
    // "figure", and a picture from elsewhere that must lose its address.
    questions.push_back(question(
        kPassageQuestion, false,
        "<p>The river ran <em>quietly</em> past the mill, where the miller wrote "
        "$E = mc^2$ on the wall.</p><p>Nobody knew why.<script>alert(1)</script></p>"
        "<p><img src=\"media:figure\" alt=\"\"><img src=\"https://example.com/x.png\"></p>",
        "Which choice best describes what the miller wrote, given $\\frac{a}{b} = 2$?",
        {{"A", option("A recipe for bread")},
         {"B", option("An equation about $x^{2}$")},
         {"C", option("A letter to the river")},
         {"D", option("Nothing at all")}},
        "figure"));
    questions.push_back(
        question(kTypedQuestion, true, "", "If $3x + 5 = 20$, what is the value of $x$?", nullptr));
    // The second brace of the fraction never closes, which makes the formula impossible to parse.
    // The question sits beside good ones to show that its failure is reported without stopping the
    // rest of the module.
    questions.push_back(question(kBrokenQuestion, false, "", "Broken $\\frac{1}{$ formula",
                                 {{"A", option("one")}, {"B", option("two")}}));
    return {{"v", 1}, {"t", "module.load"}, {"moduleId", 7}, {"questions", questions}};
}

std::string figureBase64() {
    // The width of 240 is checked: the first test waits until the page's picture has exactly this
    // natural width. The fill comes first because a new QImage holds undefined pixels.
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(QColor(0xE7, 0xEF, 0xFB));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x2A, 0x68, 0xC0), 6));
    painter.drawLine(20, 100, 220, 20);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

Json emptyAnnotations() {
    return {{"passage", Json::array()}, {"question", Json::array()}, {"choices", Json::array()}};
}

// Describes a question as untouched: no answer, nothing crossed out, no flag. The index counts
// from 0, and the total must match the number of questions in module(). Annotations are drawn from
// what is passed here, so a test that wants marks back must hand them over.
Json show(int qid, int index, Json annotations = emptyAnnotations()) {
    return {{"v", 1},
            {"t", "question.show"},
            {"qid", qid},
            {"index", index},
            {"total", 3},
            {"answer", nullptr},
            {"eliminated", Json::array()},
            {"flagged", false},
            {"annotations", annotations}};
}

class ContentPageTest : public IslandPageTest {
protected:
    // The page set up as the application does: init, module, images, then
    // the question.
    void start(bool highlighterOn, bool eliminatorOn, int qid = kPassageQuestion,
               const std::string &subject = "rw") {
        open(IslandKind::content);
        post({{"v", 1},
              {"t", "init"},
              {"mode", "exam"},
              {"kind", "pastpaper"},
              {"subject", subject},
              {"overlays", "native"},
              {"zoom", 1.0},
              {"split", 0.5},
              {"highlighterOn", highlighterOn},
              {"eliminatorOn", eliminatorOn},
              {"calcReservePx", 0.0}});
        post({{"v", 1}, {"t", "view.set"}, {"inputLocked", false}});
        post(module());
        // Waiting for this reply keeps the picture behind the module, so the page meets a question
        // whose figure is still missing and has to bind it afterwards. The reply is kept for the
        // test that checks which questions failed.
        loaded_ = next("module.loaded");
        post({{"v", 1},
              {"t", "media.put"},
              {"key", "figure"},
              {"mime", "image/png"},
              {"b64", figureBase64()}});
        post(show(qid, qid - kPassageQuestion));
        // The test goes on once the page has confirmed the question, so later script finds its
        // elements in place.
        EXPECT_EQ(next("question.shown")["qid"], qid);
    }

    void click(const QString &selector) {
        // Script clicks the element directly, so neither its position nor a visible view matters.
        // The selector lands inside a single-quoted script string and must hold no single quote. A
        // missing element returns false and fails the test here, with the selector printed.
        EXPECT_TRUE(js(QStringLiteral("(() => { const e = document.querySelector('%1');"
                                      " if (!e) return false; e.click(); return true; })()")
                           .arg(selector))
                        .toBool())
            << selector.toStdString();
    }

    // The middle of the element in the view, once pictures and fonts, which
    // move what lies below them, have arrived.
    QPoint middleOf(const QString &selector) {
        showView();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Pictures without a src are left out: they have a natural width of 0 for good, so
                // the one stripped from the passage would keep this wait running to its limit.
                return js("document.fonts.status === 'loaded' && [...document.images]"
                          ".filter(i => i.src).every(i => i.complete && i.naturalWidth > 0)")
                    .toBool();
            },
            kBrowserLimitMs));
        waitForFrames();
        const QVariantList middle =
            js(QStringLiteral("(() => { const r = document.querySelector('%1')"
                              ".getBoundingClientRect(); return [r.x + r.width / 2,"
                              " r.y + r.height / 2]; })()")
                   .arg(selector))
                .toList();
        // A failed lookup is recorded but does not end the test: the caller gets the point (0, 0)
        // and its mouse events go to the corner of the view. Later failures in the same test may
        // stem from this one.
        EXPECT_EQ(middle.size(), 2) << selector.toStdString();
        return middle.size() == 2
                   ? QPoint(qRound(middle[0].toDouble()), qRound(middle[1].toDouble()))
                   : QPoint();
    }

    // Mouse events go to the surface's focus proxy, not to the surface itself. It is looked up at
    // each use, after middleOf() has shown the view.
    QWidget *input() const { return view_->surface()->focusProxy(); }

    // A real mouse click at the middle of the element, through the view.
    // The pointer arrives first, as a hand's would, and the page sees it
    // before the button goes down.
    void press(const QString &selector) {
        const QPoint point = middleOf(selector);
        QTest::mouseMove(input(), point);
        waitForFrames();
        QTest::mouseClick(input(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // A real drag of the element to another place in the view.
    void drag(const QString &selector, QPoint to) {
        // The start point is taken before any event, since the element moves during the drag.
        // Frames are awaited between the steps so that the page handles the press before the move
        // and the move before the release.
        const QPoint from = middleOf(selector);
        QTest::mouseMove(input(), from);
        waitForFrames();
        QTest::mousePress(input(), Qt::LeftButton, Qt::NoModifier, from);
        waitForFrames();
        QTest::mouseMove(input(), to);
        waitForFrames();
        QTest::mouseRelease(input(), Qt::LeftButton, Qt::NoModifier, to);
    }

    void showView() {
        if (view_->surface()->isVisible())
            return;
        // The width matters to the divider check, which expects x = 512 to be 0.4 of 1280.
        view_->surface()->resize(1280, 720);
        view_->surface()->show();
        // ASSERT needs a function returning void and leaves this function alone, so a caller
        // continues even when the window was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_->surface()));
        waitForFrames();
    }

    // Input reaches the page, and a picture shows it, only once the view
    // has drawn frames after the last change.
    void waitForFrames() {
        // One callback is not enough, because it runs before its own frame is painted; the nested
        // one runs in the following frame, when the first has been through. Call this with the
        // view shown, since browsers hold back animation frames for hidden pages and the wait
        // would then run out.
        js(QStringLiteral("window.painted = false; requestAnimationFrame(() => "
                          "requestAnimationFrame(() => { window.painted = true; }))"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return js(QStringLiteral("window.painted")).toBool(); },
                                    kBrowserLimitMs));
    }

    // A picture of the page, for a person to look at.
    void savePicture(const QString &name) {
        showView();
        waitForFrames();
        const QImage shot = view_->surface()->grab().toImage();
        // No pixels are compared: the test fails just when the picture cannot be saved.
        EXPECT_TRUE(shot.save(qn::test::testOutputPath(name)));
    }

    Json loaded_;
};

TEST_F(ContentPageTest, ShowsPassageFormulasAndImagesAndReportsFailedQuestions) {
    start(false, false);
    EXPECT_EQ(loaded_["moduleId"], 7);
    EXPECT_EQ(loaded_["failed"], Json::array({kBrokenQuestion}));

    // The picture arrives after its question was prepared and is bound late.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return js("(() => { const i = document.querySelector('img[data-media-key=figure]');"
                      " return !!i && i.complete && i.naturalWidth === 240; })()")
                .toBool();
        },
        kBrowserLimitMs));
    // The passage has two pictures. The figure now points at a blob made from the sent bytes, and
    // the other one stays in the document without a src.
    EXPECT_EQ(js("document.querySelectorAll('#passage img[src^=\"blob:\"]').length").toInt(), 1);
    EXPECT_EQ(js("document.querySelectorAll('#passage img:not([src])').length").toInt(), 1);
    EXPECT_EQ(js("document.querySelectorAll('#passage .katex').length").toInt(), 1);
    EXPECT_EQ(js("document.querySelectorAll('#question .katex').length").toInt(), 1);
    EXPECT_EQ(js("document.querySelectorAll('#choices .katex').length").toInt(), 1);
    // The page's own module script is excluded from the count, so 0 means that the script written
    // into the passage did not survive.
    EXPECT_EQ(js("document.querySelectorAll('script:not([type=module]), #passage script')"
                 ".length")
                  .toInt(),
              0);
    EXPECT_EQ(
        js("[...document.querySelectorAll('.letter')].map(e => e.textContent).join('')").toString(),
        QStringLiteral("ABCD"));
    EXPECT_EQ(js("getComputedStyle(document.getElementById('passage')).fontFamily")
                  .toString()
                  .contains(QStringLiteral("serif")),
              true);
    // The formulas' fonts come from the island too: nothing was refused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return js("document.fonts.status").toString() == "loaded"; },
                                kBrowserLimitMs));
    EXPECT_TRUE(blocked_.empty()) << reports();

    savePicture(QStringLiteral("content-page.png"));

    // In review the right answer and a wrong choice are marked.
    Json review = show(kPassageQuestion, 0);
    review["answer"] = "C";
    review["review"] = {{"correct", "B"}, {"studentAnswer", "C"}, {"isCorrect", false}};
    post(review);
    next("question.shown");
    // Each marked row gives its key and its last class name, in document order: B yields
    // "Bcorrect" and C yields "Cincorrect". The check therefore relies on the verdict being the
    // last class on the row.
    EXPECT_EQ(js("[...document.querySelectorAll('.choice-row.correct, .choice-row.incorrect')]"
                 ".map(r => r.dataset.key + r.className.split(' ').pop()).join()")
                  .toString(),
              QStringLiteral("Bcorrect,Cincorrect"));
    EXPECT_EQ(js("document.getElementById('review').textContent").toString(),
              QStringLiteral("Correct answer: B \u00b7 Your answer: C"));
    savePicture(QStringLiteral("review.png"));
    EXPECT_EQ(remaining("error"), std::vector<Json>{});
}

TEST_F(ContentPageTest, ChoosingEliminatingAndFlaggingAreReportedAndPainted) {
    start(false, true);
    press(QStringLiteral(".choice[data-key=C]"));

    // The whole message is compared, so an extra or missing field fails the test as well as a
    // wrong value.
    EXPECT_EQ(next("answer.choose"),
              (Json{{"v", 1}, {"t", "answer.choose"}, {"qid", kPassageQuestion}, {"key", "C"}}));
    EXPECT_TRUE(js("document.querySelector('.choice-row[data-key=C]').classList"
                   ".contains('chosen')")
                    .toBool());

    click(".strike[data-key=B]");
    EXPECT_EQ(next("answer.eliminate"), (Json{{"v", 1},
                                              {"t", "answer.eliminate"},
                                              {"qid", kPassageQuestion},
                                              {"key", "B"},
                                              {"on", true}}));
    // The same button takes the crossing-out back: the first click reported on as true, this one
    // reports false.
    click(".strike[data-key=B]");
    EXPECT_EQ(next("answer.eliminate")["on"], false);
    click("#flag");
    EXPECT_EQ(next("flag.toggle"),
              (Json{{"v", 1}, {"t", "flag.toggle"}, {"qid", kPassageQuestion}}));
    EXPECT_EQ(js("document.getElementById('flag').getAttribute('aria-pressed')").toString(),
              QStringLiteral("true"));
    click(".strike[data-key=A]");
    next("answer.eliminate");
    savePicture(QStringLiteral("chosen-crossed-out-flagged.png"));

    // The application's own state wins over what the page painted.
    post({{"v", 1},
          {"t", "state.patch"},
          {"qid", kPassageQuestion},
          {"answer", ""},
          {"eliminated", {"D"}},
          {"flagged", false}});
    // No reply to the patch is awaited, so the page is polled until D is crossed out. The chosen
    // row and the flag are read right after, as they came in the same message; the empty answer
    // clears the choice of C.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return js("document.querySelector('.choice-row[data-key=D]').classList"
                      ".contains('eliminated')")
                .toBool();
        },
        kBrowserLimitMs));
    EXPECT_EQ(js("document.querySelectorAll('.choice-row.chosen').length").toInt(), 0);
    EXPECT_EQ(js("document.getElementById('flag').getAttribute('aria-pressed')").toString(),
              QStringLiteral("false"));
    // Nothing is checked at once: the search for leftover answer.choose messages at the end of the
    // test covers this click and the one made under the lock.
    click(".choice[data-key=D]"); // crossed out: not chosen

    // The divider follows the pointer; the page reports where it rests.
    drag(QStringLiteral("#divider"), QPoint(512, 300));
    // The view is 1280 wide, so 512 / 1280 = 0.4. The tolerance of 0.01 allows about 13 pixels for
    // the divider's own width and rounding.
    EXPECT_NEAR(next("split.changed")["split"].get<double>(), 0.4, 0.01);

    click("#eliminator");
    EXPECT_EQ(next("eliminator.toggle"), (Json{{"v", 1}, {"t", "eliminator.toggle"}}));

    // While input is locked nothing is answered.
    post({{"v", 1}, {"t", "view.set"}, {"inputLocked", true}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return js("document.body.classList.contains('input-locked')").toBool(); },
        kBrowserLimitMs));
    // A message that must not come cannot be waited for. The selection request after this click
    // gives the page a reply to send, and once that has arrived an answer sent by the click would
    // have arrived before it.
    click(".choice[data-key=A]");
    post({{"v", 1}, {"t", "selection.get"}, {"req", 1}});
    next("selection.current");
    EXPECT_EQ(remaining("answer.choose"), std::vector<Json>{});
    EXPECT_EQ(remaining("error"), std::vector<Json>{});
}

TEST_F(ContentPageTest, SelectionBecomesAnAnnotationThatSurvivesAnotherShow) {
    start(true, false);
    // From inside "The river ran " into the emphasised "quietly".
    js("(() => { const passage = document.getElementById('passage');"
       " const first = passage.querySelector('p').firstChild;"
       " const em = passage.querySelector('em').firstChild;"
       " const range = document.createRange(); range.setStart(first, 4); range.setEnd(em, 7);"
       " const s = getSelection(); s.removeAllRanges(); s.addRange(range);"
       " document.getElementById('passage').dispatchEvent("
       "   new MouseEvent('mouseup', {bubbles: true})); })()");
    // Setting a selection from script fires no mouseup, so the script dispatches one itself.
    // Offsets count the container's text across elements: "The river ran " has 14 characters, so
    // offset 7 in the emphasised word becomes 14 + 7 = 21, and 21 - 4 = 17 is the length of "river
    // ran quietly".
    const Json selection = next("selection");
    EXPECT_EQ(selection["qid"], kPassageQuestion);
    EXPECT_EQ(selection["container"], "passage");
    EXPECT_EQ(selection["start"], 4);
    EXPECT_EQ(selection["end"], 21);
    EXPECT_EQ(selection["text"], "river ran quietly");
    EXPECT_GT(selection["rect"]["w"].get<double>(), 0.0);

    post({{"v", 1},
          {"t", "annot.apply"},
          {"selectionId", selection["selectionId"]},
          {"op", "highlight"},
          {"color", "yellow"}});
    const Json changed = next("annot.changed");
    const Json list =
        Json::array({{{"start", 4}, {"end", 21}, {"kind", "highlight"}, {"color", "yellow"}}});
    EXPECT_EQ(changed, (Json{{"v", 1},
                             {"t", "annot.changed"},
                             {"qid", kPassageQuestion},
                             {"container", "passage"},
                             {"list", list}}));
    // The range crosses into the emphasised word, so the highlight may be painted as several
    // marks. Their texts are joined and compared as one, while the reported list holds a single
    // annotation.
    const QString marked =
        QStringLiteral("[...document.querySelectorAll('#passage mark.annot.color-yellow')]"
                       ".map(m => m.textContent).join('')");
    EXPECT_EQ(js(marked).toString(), QStringLiteral("river ran quietly"));

    // Away and back: the application's annotations are drawn again.
    post(show(kTypedQuestion, 1));
    // The typed question has no passage, so the marks must be gone here; otherwise finding them
    // after the return would prove nothing.
    EXPECT_EQ(next("question.shown")["qid"], kTypedQuestion);
    EXPECT_EQ(js(marked).toString(), QString());
    Json annotations = emptyAnnotations();
    annotations["passage"] = list;
    post(show(kPassageQuestion, 0, annotations));
    EXPECT_EQ(next("question.shown")["qid"], kPassageQuestion);
    EXPECT_EQ(js(marked).toString(), QStringLiteral("river ran quietly"));

    // A click on the mark names it with its look, and only a click
    // elsewhere says the selection is gone.
    press(QStringLiteral("#passage mark.annot"));
    const Json clicked = next("annot.click");
    EXPECT_EQ(clicked["container"], "passage");
    EXPECT_EQ(clicked["current"], (Json{{"color", "yellow"}}));
    // The reply to this request shows that the click on the mark has been dealt with, so the
    // absence of selection.clear can be checked before the click elsewhere.
    post({{"v", 1}, {"t", "selection.get"}, {"req", 2}});
    next("selection.current");
    EXPECT_EQ(remaining("selection.clear"), std::vector<Json>{});
    press(QStringLiteral("#question"));
    next("selection.clear");
    // Removal names the annotation by the id from the click, not by a selection id, and it works
    // after the selection was cleared. The page answers with the container's full list, now empty.
    post({{"v", 1}, {"t", "annot.apply"}, {"annotId", clicked["annotId"]}, {"op", "remove"}});
    EXPECT_EQ(next("annot.changed")["list"], Json::array());
    EXPECT_EQ(js(marked).toString(), QString());
    EXPECT_EQ(remaining("error"), std::vector<Json>{});
}

TEST_F(ContentPageTest, ForwardsOnlyProtocolKeysOutsideTheTypedBox) {
    start(false, false, kTypedQuestion, "math");
    // Mathematics reads as one column.
    EXPECT_EQ(js("document.getElementById('passage').parentElement.id").toString(),
              QStringLiteral("passage-slot"));
    // The modifier is the name of a KeyboardEvent property, or an empty string for none.
    struct Press {
        const char *target;
        const char *key;
        const char *modifier;
    };
    const Press presses[] = {
        {"body", "a", ""},         {"body", "B", "shiftKey"},     {"body", "ArrowRight", ""},
        {"body", "?", "shiftKey"}, {"body", "Escape", ""},        {"body", "x", ""},
        {"body", "c", "ctrlKey"},  {"body", "d", "altKey"},       {"body", "m", "metaKey"},
        {"#gridin-box", "a", ""},  {"#gridin-box", "Escape", ""}, {"body", "r", ""},
    };
    for (const Press &press : presses) {
        // Without a modifier the third place is filled with nothing, which leaves a trailing comma
        // that script object literals allow.
        js(QStringLiteral("document.querySelector('%1').dispatchEvent(new KeyboardEvent("
                          "'keydown', {key: '%2', bubbles: true, %3}))")
               .arg(QLatin1String(press.target), QLatin1String(press.key),
                    *press.modifier ? QLatin1String(press.modifier) + QStringLiteral(": true")
                                    : QString()));
    }
    post({{"v", 1}, {"t", "selection.get"}, {"req", 9}});
    EXPECT_EQ(next("selection.current"), (Json{{"v", 1},
                                               {"t", "selection.current"},
                                               {"req", 9},
                                               {"qid", kTypedQuestion},
                                               {"container", nullptr},
                                               {"text", nullptr}}));
    std::vector<std::string> forwarded;
    for (const Json &message : remaining("key"))
        forwarded.push_back(message["key"]);
    // Of twelve presses six are forwarded. "B" with shift arrives as "b", "x" is no protocol key,
    // and the presses with ctrl, alt or meta are dropped. Two Escapes were sent and one is
    // expected, as keys pressed in the typed box stay there.
    EXPECT_EQ(forwarded, (std::vector<std::string>{"a", "b", "ArrowRight", "?", "Escape", "r"}));

    // The typed box keeps five allowed characters and reports them.
    js("(() => { const box = document.getElementById('gridin-box'); box.focus();"
       " box.value = '12a.345'; box.dispatchEvent(new Event('input', {bubbles: true})); })()");
    // From "12a.345" the letter is dropped, giving "12.345", and the first five characters, point
    // included, leave "12.34". The box itself must show the same text as the report.
    EXPECT_EQ(next("answer.input"),
              (Json{{"v", 1}, {"t", "answer.input"}, {"qid", kTypedQuestion}, {"value", "12.34"}}));
    EXPECT_EQ(js("document.getElementById('gridin-box').value").toString(),
              QStringLiteral("12.34"));

    // Zoom scales the page; the calculator's room stays free on the right.
    post({{"v", 1}, {"t", "view.set"}, {"zoom", 1.25}, {"calcReservePx", 500.0}});
    // The browser's default root size of 16 pixels times 1.25 gives 20.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return js("getComputedStyle(document.documentElement).fontSize") == "20px"; },
        kBrowserLimitMs));
    // The reserve is in plain pixels and does not grow with the zoom: it stays 500, not 625. It
    // came in the same message as the zoom, so no second wait is needed.
    EXPECT_EQ(js("getComputedStyle(document.getElementById('layout')).paddingRight").toString(),
              QStringLiteral("500px"));
    savePicture(QStringLiteral("typed-answer.png"));
    EXPECT_EQ(remaining("error"), std::vector<Json>{});
}

} // namespace
} // namespace quorlan::island::pages_test
