#include "test_output.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(TestOutput, EachCaseWritesIntoAFolderOfItsOwn) {
    const QString path = qn::test::testOutputPath(QStringLiteral("shot.png"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/test-output/TestOutput/"
                                             "EachCaseWritesIntoAFolderOfItsOwn/shot.png")))
        << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).dir().exists());
}

class TestOutputTable : public ::testing::TestWithParam<int> {};

// A table's names carry slashes ("Rows/TestOutputTable", "Case/0"); each
// still makes one folder level, never one per slash.
TEST_P(TestOutputTable, ParameterisedCasesStayOneFolderLevelDeep) {
    const QString path = qn::test::testOutputPath(QStringLiteral("shot.png"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/test-output/Rows_TestOutputTable/"
                                             "ParameterisedCasesStayOneFolderLevelDeep_%1/shot.png")
                                  .arg(GetParam())))
        << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).dir().exists());
}

INSTANTIATE_TEST_SUITE_P(Rows, TestOutputTable, ::testing::Values(0, 1));

} // namespace
