/*
 * Runs one parameterized test over a table of things that can stand at a path: files around the
 * size limit, links, pipes, a folder, a device and nothing at all. Each row carries a function
 * that builds its target in a fresh temporary folder and answers the path, which then goes to the
 * bounded reader. The row also says whether bytes or an error kind must come back.
 */
#include "foundation/bounded_file.h"

#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace foundation {
namespace {

using Kind = BoundedFileError::Kind;

// Small enough that the rows can sit right on the edge: 16 bytes must be read and 17 refused.
constexpr qint64 limit = 16;

struct Case {
    const char *name;
    // Builds what stands at "target" inside the folder and answers the path to read.
    QString (*make)(const QDir &folder);
    // Each row sets either this or the error, not both. The test branches on this one, so an empty
    // file needs an empty QByteArray here, not an absent value.
    std::optional<QByteArray> content;
    std::optional<Kind> error;
};

// The file closes as it goes out of scope on return, so the bytes are on disk before the caller
// reads the path.
QString write(const QDir &folder, const char *name, const QByteArray &bytes) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QString fifo(const QDir &folder) {
    const QString path = folder.filePath(QStringLiteral("pipe"));
    EXPECT_TRUE(testing_support::makePipe(path));
    return path;
}

QString link(const QDir &folder, const QString &target) {
    const QString path = folder.filePath(QStringLiteral("link"));
    EXPECT_TRUE(QFile::link(target, path));
    return path;
}

const Case cases[] = {
    {"regular file", [](const QDir &d) { return write(d, "plain", "[Desktop Entry]\n"); }, "[Desktop Entry]\n", {}},
    {"empty file", [](const QDir &d) { return write(d, "empty", ""); }, QByteArray(), {}},
    {"exactly the limit",
     [](const QDir &d) { return write(d, "full", QByteArray(limit, 'x')); },
     QByteArray(limit, 'x'),
     {}},
    {"one byte over", [](const QDir &d) { return write(d, "over", QByteArray(limit + 1, 'x')); }, {}, Kind::tooLarge},
    {"link to a regular file", [](const QDir &d) { return link(d, write(d, "plain", "abc")); }, "abc", {}},
    {"pipe", fifo, {}, Kind::notRegularFile},
    {"link to a pipe", [](const QDir &d) { return link(d, fifo(d)); }, {}, Kind::notRegularFile},
    {"folder", [](const QDir &d) { return d.path(); }, {}, Kind::notRegularFile},
    {"character device", [](const QDir &) { return QStringLiteral("/dev/zero"); }, {}, Kind::notRegularFile},
    {"missing", [](const QDir &d) { return d.filePath(QStringLiteral("absent")); }, {}, Kind::missing},
    {"dangling link", [](const QDir &d) { return link(d, d.filePath(QStringLiteral("absent"))); }, {}, Kind::missing},
    {"empty path", [](const QDir &) { return QString(); }, {}, Kind::missing},
};

class BoundedFileTest : public testing::TestWithParam<Case> {};

// A pipe or device in place of a file would block the reader for ever (or never end): each is refused unopened.
TEST_P(BoundedFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    // A new folder for each row lets several rows reuse the names "plain", "pipe" and "link"
    // without meeting each other's leftovers.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Case &test = GetParam();
    const auto result = readBoundedRegularFile(test.make(QDir(folder.path())), limit);
    if (test.content) {
        // The message after the assertion is evaluated only on failure, when the result does hold
        // an error, so std::get cannot throw there.
        ASSERT_TRUE(std::holds_alternative<QByteArray>(result))
            << std::get<BoundedFileError>(result).description.toStdString();
        EXPECT_EQ(std::get<QByteArray>(result), *test.content);
    } else {
        ASSERT_TRUE(std::holds_alternative<BoundedFileError>(result));
        EXPECT_EQ(std::get<BoundedFileError>(result).kind, *test.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BoundedFileTest, testing::ValuesIn(cases), [](const auto &info) {
    std::string name = info.param.name;
    // GoogleTest does not accept spaces in parameter names, so "link to a pipe" becomes
    // "link_to_a_pipe". The names must stay unique after this change.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
} // namespace foundation
