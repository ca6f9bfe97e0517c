// Every island message written to its exact JSON text and, for the messages a
// page sends, read back from that text; then the generated classes compared
// with the pages' generated protocol module.

#include "island_messages.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorlan::island {
namespace {

using std::nullopt;

// A message built by its constructor and the text it must give. The text is compared as a string,
// so the order of the keys and the form of the numbers count too.
struct Golden {
    std::shared_ptr<const IslandMessage> message;
    std::string text;
};

// Returns the base type, so messages of different classes fit into one table. The arguments are
// forwarded to the constructor of M, and a bare braced list has no type to forward; that is why
// lists and records are named at the calls.
template <class M, class... Args> std::shared_ptr<const IslandMessage> make(Args &&...args) {
    return std::make_shared<const M>(std::forward<Args>(args)...);
}

// The colour is set and the underline absent, so the written form ends with color and has no
// underline key.
IslandAnnotation highlight(std::int64_t start, std::int64_t end) {
    return {start, end, "highlight", "yellow", nullopt};
}

// Types with optional fields appear several times, with the fields filled and left out. Each type
// needs at least one entry with all of its fields present, because the comparison with the pages'
// module takes the field list from there.
const std::vector<Golden> &goldens() {
    // Built on first use and kept until the program ends, so pointers to its messages stay valid
    // in the tests that take them.
    static const std::vector<Golden> table = [] {
        // The rectangle holds doubles, so whole values are written with a fraction: 2.0 and 30.0,
        // not 2 and 30.
        const IslandRect rect{1.5, 2.0, 30.0, 4.25};
        // The lists belong to passage, question and choices, in this order. The last is empty and
        // must still be written as an empty list.
        const IslandAnnotationSet set{
            {highlight(0, 4)}, {{2, 9, "underline", nullopt, "dashed"}}, {}};
        // The expected text of module.load is put together with this value's own dump, so that
        // entry checks the envelope around the question and not the form of the question itself.
        const Json question =
            Json::parse(R"({"id":11,"order":1,"question_type":"mcq","is_math_input":false,)"
                        R"("question_text":"Q","question_prompt":"P","question_image_key":null,)"
                        R"("options":{"A":{"text":"x","image_key":null}}})");
        // An absent value is written in one of two ways, depending on the field. The answer in
        // question.show and the studentAnswer in its review become null, while scrollTop, review
        // and the fields of view.set lose their key. In state.patch an empty answer is a value and
        // is written, while the absent list and flag vanish. Likewise desmos.state writes a null
        // state, but desmos.init without a state leaves the key out.
        return std::vector<Golden>{
            {make<InitMessage>("exam", "pastpaper", "rw", "native", 1.0, 0.5, true, false, 0.0),
             R"({"v":1,"t":"init","mode":"exam","kind":"pastpaper","subject":"rw","overlays":"native",)"
             R"("zoom":1.0,"split":0.5,"highlighterOn":true,"eliminatorOn":false,"calcReservePx":0.0})"},
            {make<ModuleLoadMessage>(4, std::vector<Json>{question}),
             R"({"v":1,"t":"module.load","moduleId":4,"questions":[)" + question.dump() + "]}"},
            {make<MediaPutMessage>("img1", "image/png", "AAAA"),
             R"({"v":1,"t":"media.put","key":"img1","mime":"image/png","b64":"AAAA"})"},
            {make<QuestionShowMessage>(7, 0, 27, "B", std::vector<std::string>{"A"}, true, set,
                                       120.0, IslandReviewInfo{"C", nullopt, false}),
             R"({"v":1,"t":"question.show","qid":7,"index":0,"total":27,"answer":"B",)"
             R"("eliminated":["A"],"flagged":true,"annotations":{"passage":[{"start":0,"end":4,)"
             R"("kind":"highlight","color":"yellow"}],"question":[{"start":2,"end":9,)"
             R"("kind":"underline","underline":"dashed"}],"choices":[]},"scrollTop":120.0,)"
             R"("review":{"correct":"C","studentAnswer":null,"isCorrect":false}})"},
            {make<QuestionShowMessage>(7, 1, 2, nullopt, std::vector<std::string>{}, false,
                                       IslandAnnotationSet{{}, {}, {}}, nullopt, nullopt),
             R"({"v":1,"t":"question.show","qid":7,"index":1,"total":2,"answer":null,)"
             R"("eliminated":[],"flagged":false,"annotations":{"passage":[],"question":[],)"
             R"("choices":[]}})"},
            {make<StatePatchMessage>(7, "", nullopt, nullopt),
             R"({"v":1,"t":"state.patch","qid":7,"answer":""})"},
            {make<StatePatchMessage>(7, "A", std::vector<std::string>{"B", "C"}, true),
             R"({"v":1,"t":"state.patch","qid":7,"answer":"A","eliminated":["B","C"],"flagged":true})"},
            {make<ViewSetMessage>(nullopt, nullopt, nullopt, nullopt, nullopt, nullopt),
             R"({"v":1,"t":"view.set"})"},
            {make<ViewSetMessage>(1.25, 0.4, false, true, true, 320.0),
             R"({"v":1,"t":"view.set","zoom":1.25,"split":0.4,"highlighterOn":false,)"
             R"("eliminatorOn":true,"inputLocked":true,"calcReservePx":320.0})"},
            {make<AnnotApplyMessage>("s1", "a1", "highlight", "pink", "dotted"),
             R"({"v":1,"t":"annot.apply","selectionId":"s1","annotId":"a1","op":"highlight",)"
             R"("color":"pink","underline":"dotted"})"},
            {make<SelectionGetMessage>(3), R"({"v":1,"t":"selection.get","req":3})"},
            {make<FocusReleaseMessage>(), R"({"v":1,"t":"focus.release"})"},
            {make<ReadyMessage>("b-42", 1), R"({"v":1,"t":"ready","build":"b-42","protocol":1})"},
            {make<ModuleLoadedMessage>(4, 12.5, std::vector<std::int64_t>{11, 12}),
             R"({"v":1,"t":"module.loaded","moduleId":4,"ms":12.5,"failed":[11,12]})"},
            {make<QuestionShownMessage>(7, 3.0),
             R"({"v":1,"t":"question.shown","qid":7,"ms":3.0})"},
            {make<AnswerChooseMessage>(7, "D"), R"({"v":1,"t":"answer.choose","qid":7,"key":"D"})"},
            {make<AnswerInputMessage>(7, "-3/4"),
             R"({"v":1,"t":"answer.input","qid":7,"value":"-3/4"})"},
            {make<AnswerEliminateMessage>(7, "A", true),
             R"({"v":1,"t":"answer.eliminate","qid":7,"key":"A","on":true})"},
            {make<FlagToggleMessage>(7), R"({"v":1,"t":"flag.toggle","qid":7})"},
            {make<EliminatorToggleMessage>(), R"({"v":1,"t":"eliminator.toggle"})"},
            {make<SelectionMessage>("s1", 7, "passage", 3, 9, "quoted", rect),
             R"({"v":1,"t":"selection","selectionId":"s1","qid":7,"container":"passage",)"
             R"("start":3,"end":9,"text":"quoted","rect":{"x":1.5,"y":2.0,"w":30.0,"h":4.25}})"},
            {make<SelectionClearMessage>(), R"({"v":1,"t":"selection.clear"})"},
            {make<AnnotClickMessage>("a1", 7, "choices", rect,
                                     IslandAnnotationStyle{"blue", "solid"}),
             R"({"v":1,"t":"annot.click","annotId":"a1","qid":7,"container":"choices",)"
             R"("rect":{"x":1.5,"y":2.0,"w":30.0,"h":4.25},)"
             R"("current":{"color":"blue","underline":"solid"}})"},
            {make<AnnotChangedMessage>(7, "question",
                                       std::vector<IslandAnnotation>{highlight(1, 2)}),
             R"({"v":1,"t":"annot.changed","qid":7,"container":"question",)"
             R"("list":[{"start":1,"end":2,"kind":"highlight","color":"yellow"}]})"},
            {make<SelectionCurrentMessage>(3, 7, nullopt, nullopt),
             R"({"v":1,"t":"selection.current","req":3,"qid":7,"container":null,"text":null})"},
            {make<SelectionCurrentMessage>(3, 7, "passage", "word"),
             R"({"v":1,"t":"selection.current","req":3,"qid":7,"container":"passage",)"
             R"("text":"word"})"},
            {make<KeyMessage>("Escape"), R"({"v":1,"t":"key","key":"Escape"})"},
            {make<FocusMessage>(true), R"({"v":1,"t":"focus","inIsland":true})"},
            {make<SplitChangedMessage>(0.6), R"({"v":1,"t":"split.changed","split":0.6})"},
            {make<ErrorMessage>("render", "boom"),
             R"({"v":1,"t":"error","where":"render","message":"boom"})"},
            {make<DesmosInitMessage>("graphing", nullopt),
             R"({"v":1,"t":"desmos.init","mode":"graphing"})"},
            {make<DesmosInitMessage>("scientific", Json::parse(R"({"expr":[1,2]})")),
             R"({"v":1,"t":"desmos.init","mode":"scientific","state":{"expr":[1,2]}})"},
            {make<DesmosModeMessage>("scientific"),
             R"({"v":1,"t":"desmos.mode","mode":"scientific"})"},
            {make<DesmosGetStateMessage>(9), R"({"v":1,"t":"desmos.getState","req":9})"},
            {make<DesmosReadyMessage>("v1.9"), R"({"v":1,"t":"desmos.ready","apiVersion":"v1.9"})"},
            {make<DesmosFailedMessage>("timeout"),
             R"({"v":1,"t":"desmos.failed","reason":"timeout"})"},
            {make<DesmosChangedMessage>(), R"({"v":1,"t":"desmos.changed"})"},
            {make<DesmosStateMessage>(9, Json(nullptr)),
             R"({"v":1,"t":"desmos.state","req":9,"state":null})"},
            {make<DesmosStateMessage>(9, Json::parse(R"({"graph":{"x":1}})")),
             R"({"v":1,"t":"desmos.state","req":9,"state":{"graph":{"x":1}}})"},
        };
    }();
    return table;
}

TEST(IslandMessagesTest, EveryMessageIsWrittenExactly) {
    for (const Golden &golden : goldens()) {
        // The type is added to the message because all entries fail at this same line.
        EXPECT_EQ(golden.message->encode(), golden.text) << golden.message->type();
    }
}

TEST(IslandMessagesTest, EveryPageMessageReadsBackToTheSameText) {
    for (const Golden &golden : goldens()) {
        // Messages that go to the page are skipped, because reading accepts only what a page may
        // send.
        if (golden.message->direction() != MessageDirection::toNative) {
            continue;
        }
        // Reading checks that the type belongs to the given island, so the kind comes from the
        // message's own list. The list must not be empty, or front would have nothing to return.
        const IslandKind kind = golden.message->islands().front();
        const auto read = IslandMessage::tryDecode(golden.text, kind);
        ASSERT_NE(read, nullptr) << golden.text;
        EXPECT_EQ(read->type(), golden.message->type());
        // Writing the message again compares all fields at once with no code for each class; a
        // field lost while reading would be missing from the text.
        EXPECT_EQ(read->encode(), golden.text);
    }
}

TEST(IslandMessagesTest, ReadsIntegralRealsAsIntegersAndOptionalNullsAsAbsent) {
    // Both 1.0 and 7.0 have no fraction, so they are read as the integers 1 and 7. The next test
    // shows that 7.5 is refused.
    const auto flag =
        IslandMessage::tryDecode(R"({"v":1.0,"t":"flag.toggle","qid":7.0})", IslandKind::content);
    ASSERT_NE(flag, nullptr);
    // A cast to a reference throws when the class is wrong, so the test fails there and does not
    // go on with a null pointer.
    EXPECT_EQ(dynamic_cast<const FlagToggleMessage &>(*flag).qid(), 7);

    // The rectangle is given in whole numbers, and current is an object with neither colour nor
    // underline.
    const auto click = IslandMessage::tryDecode(
        R"({"v":1,"t":"annot.click","annotId":"a","qid":1,"container":"passage",)"
        R"("rect":{"x":0,"y":0,"w":1,"h":1},"current":{}})",
        IslandKind::content);
    ASSERT_NE(click, nullptr);
    const auto &style = dynamic_cast<const AnnotClickMessage &>(*click).current();
    EXPECT_EQ(style, (IslandAnnotationStyle{nullopt, nullopt}));
    // The text does not come back as it was sent: 0 and 1 are held as doubles and written as 0.0
    // and 1.0. The absent style fields stay absent and do not turn into null.
    EXPECT_EQ(click->encode(), R"({"v":1,"t":"annot.click","annotId":"a","qid":1,)"
                               R"("container":"passage","rect":{"x":0.0,"y":0.0,"w":1.0,"h":1.0},)"
                               R"("current":{}})");
}

TEST(IslandMessagesTest, FromJsonFailsWithTheValidatorsText) {
    // The version and type are valid, so the one thing to complain about is the fraction in qid.
    const Json bad = Json::parse(R"({"v":1,"t":"flag.toggle","qid":7.5})");
    try {
        (void)IslandMessage::fromJson(bad, IslandKind::content);
        FAIL() << "an invalid message was read";
    } catch (const JsonFormatError &error) {
        EXPECT_STREQ(error.what(), "Invalid island message: $.qid: expected integer");
    }
    // The same bad value gives null here where fromJson throws. tryDecode does the same for text
    // that is not even JSON.
    EXPECT_EQ(IslandMessage::tryParse(bad, IslandKind::content), nullptr);
    EXPECT_EQ(IslandMessage::tryDecode("{", IslandKind::content), nullptr);
}

// The pages' module, loaded by node, lists every message with its direction,
// islands and field names in written order.
Json loadPagesModule() {
    // The script stands in single quotes for the shell, so it must not contain one itself, while
    // its double quotes pass through untouched. With -e there is no script file, so the path that
    // follows reaches node as process.argv[1].
    const std::string command =
        std::string("node -e '") + "const p = require(process.argv[1]); const out = {};" +
        "for (const [t, m] of Object.entries(p.MESSAGES)) {" +
        " out[t] = {direction: m.direction, islands: m.islands, fields: m.fields}; }" +
        "console.log(JSON.stringify({protocol: p.PROTOCOL, messages: out}));' " +
        QUORLAN_ISLAND_PROTOCOL_JS;
    // With pclose as the deleter the pipe is closed on every way out, also when the parsing below
    // throws. The deleter is not run for a null pointer, so a failed popen needs nothing more than
    // the check.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    // The null pointer turns into a JSON null, which the caller's check for an object reports.
    if (!pipe) {
        return nullptr;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output, which ends the loop. The buffer has no terminating
    // zero, so n says how many bytes to append.
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        text.append(buffer.data(), n);
    }
    return Json::parse(text);
}

TEST(IslandMessagesTest, PagesModuleAgreesWithTheClasses) {
    const Json module = loadPagesModule();
    ASSERT_TRUE(module.is_object());
    EXPECT_EQ(module.at("protocol"), 1);
    const Json &messages = module.at("messages");

    // The fullest vector of each type shows every field the class writes.
    std::map<std::string, Json> fullest;
    // Borrowed pointers into the static table of goldens, each to the same entry whose JSON is
    // kept in fullest.
    std::map<std::string, const IslandMessage *> classes;
    for (const Golden &golden : goldens()) {
        const std::string type(golden.message->type());
        const Json written = golden.message->toJson();
        // Size counts the keys. For state.patch the first entry has four (v, t, qid, answer) and
        // the second six, so the second replaces it; on a tie the earlier entry stays. The check
        // for the type comes first, so the lookup after it does not add an empty entry.
        if (!fullest.contains(type) || written.size() > fullest[type].size()) {
            fullest[type] = written;
            classes[type] = golden.message.get();
        }
    }
    // Counts message types, not entries of the table. A new message has to be added to the pages'
    // module and to the goldens, and this number raised.
    ASSERT_EQ(messages.size(), 33u);
    // Equal counts, together with the lookup of every module type in the loop below, mean that
    // neither side has a type the other lacks.
    ASSERT_EQ(fullest.size(), messages.size()) << "every message has a golden vector";

    std::vector<std::string> moduleOrder;
    for (const auto &[type, entry] : messages.items()) {
        moduleOrder.push_back(type);
        // Stops the test before the lookup below, which would add a null pointer for an unknown
        // type and then dereference it.
        ASSERT_TRUE(classes.contains(type)) << type;
        const IslandMessage &message = *classes[type];
        EXPECT_EQ(entry.at("direction"), messageDirectionWire(message.direction())) << type;
        // Built as an array in the order the class gives, so the module must list the islands in
        // that order too.
        Json islands = Json::array();
        for (const IslandKind kind : message.islands()) {
            islands.push_back(islandKindName(kind));
        }
        EXPECT_EQ(entry.at("islands"), islands) << type;
        Json fields = Json::array();
        for (const auto &[key, value] : fullest[type].items()) {
            // The version and the type belong to the envelope and are not listed among the
            // module's fields. For flag.toggle the keys v, t and qid therefore leave only qid.
            if (key != "v" && key != "t") {
                fields.push_back(key);
            }
        }
        // Arrays are compared element by element, so a field written in another place fails just
        // as a missing one does.
        EXPECT_EQ(entry.at("fields"), fields) << type;
    }
    // Looks only at the two ends of the module's list, and relies on Json keeping keys in the
    // order they were read. Sorted by name, annot.apply would come first and not init.
    EXPECT_EQ(moduleOrder.front(), "init");
    EXPECT_EQ(moduleOrder.back(), "desmos.state");
}

} // namespace
} // namespace quorlan::island
