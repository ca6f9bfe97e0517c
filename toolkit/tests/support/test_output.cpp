#include "test_output.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qn::test {

namespace {
// Parameterised names carry '/' ("Table/Case/0"); one folder level each.
QString folderName(const char *name) {
    return QString::fromUtf8(name).replace(QLatin1Char('/'), QLatin1Char('_'));
}
} // namespace

QString testOutputPath(const QString &fileName) {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString caseFolder =
        info ? folderName(info->test_suite_name()) + QLatin1Char('/') + folderName(info->name())
             : QStringLiteral("outside-a-test");
    const QString folder = QStringLiteral(QUORLAN_TEST_OUTPUT_DIR) + QLatin1Char('/') + caseFolder;
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

} // namespace qn::test
