#pragma once

#include <QDir>
#include <QString>

namespace testing_support {

// Where a test writes what a person may want to look at (a rendered view, a screenshot): a folder of the test
// executable's own in the build tree, made on first use. Tests never write into the current folder.
inline QString testArtifactPath(const QString &fileName) {
    const QDir directory(QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR));
    directory.mkpath(QStringLiteral("."));
    return directory.filePath(fileName);
}

} // namespace testing_support
