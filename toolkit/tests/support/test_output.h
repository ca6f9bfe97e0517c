#pragma once

#include <QString>

namespace qn::test {

// A path for a file the running test writes for people to look at (a
// screenshot): <build>/test-output/<suite>/<case>/<fileName>. The folder is
// created; each test case has its own, so parallel runs never share a file.
QString testOutputPath(const QString &fileName);

} // namespace qn::test
