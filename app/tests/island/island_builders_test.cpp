// The senders' builders: annotations and questions of the application's
// models turned into the messages' records.

#include "island/island_builders.h"

#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

TEST(IslandBuildersTest, EmptyAnnotationsGiveThreeEmptyLists) {
    // An empty map still writes all three keys, each with an empty list.
    EXPECT_EQ(annotationSetFromAnnotations({}).toJson().dump(),
              R"({"passage":[],"question":[],"choices":[]})");
}

TEST(IslandBuildersTest, AnnotationsKeepTheirOrderAndWireNames) {
    // Choices is listed first here but written last, so the order of the containers is fixed.
    // Within a container the list's own order stays: the range starting at 5 comes before the one
    // starting at 0.
    const std::map<AnnotationContainer, std::vector<Annotation>> byContainer{
        {AnnotationContainer::choices,
         {{5, 9, AnnotationKind::underline, std::nullopt, UnderlineStyle::dotted},
          {0, 2, AnnotationKind::highlight, HighlightColor::pink, std::nullopt}}},
        {AnnotationContainer::passage,
         {{1, 3, AnnotationKind::highlight, std::nullopt, std::nullopt}}},
    };
    // An absent colour or underline leaves its key out instead of writing null; the passage
    // highlight therefore ends after its kind.
    EXPECT_EQ(annotationSetFromAnnotations(byContainer).toJson().dump(),
              R"({"passage":[{"start":1,"end":3,"kind":"highlight"}],"question":[],)"
              R"("choices":[{"start":5,"end":9,"kind":"underline","underline":"dotted"},)"
              R"({"start":0,"end":2,"kind":"highlight","color":"pink"}]})");
}

TEST(IslandBuildersTest, ModuleLoadCarriesEachQuestionAsTheBundleWritesIt) {
    Question first;
    first.id = 11;
    first.order = 1;
    first.questionType = "MATH";
    first.isMathInput = true;
    // The copy keeps the type and the math flag, so the two questions differ only in id and order,
    // and swapped entries would be noticed.
    Question second = first;
    second.id = 12;
    second.order = 2;
    const ModuleLoadMessage message = moduleLoadFromQuestions(4, {first, second});
    EXPECT_EQ(message.moduleId(), 4);
    ASSERT_EQ(message.questions().size(), 2u);
    EXPECT_EQ(message.questions()[0], first.toJson());
    EXPECT_EQ(message.questions()[1], second.toJson());
    // Only the start is compared as text, which fixes the order of the first keys; the questions
    // themselves were compared as JSON above.
    EXPECT_TRUE(message.encode().starts_with(
        R"({"v":1,"t":"module.load","moduleId":4,"questions":[{"id":11,)"));
}

} // namespace
} // namespace quorlan::island
