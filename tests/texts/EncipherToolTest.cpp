// The build-time enciphering tool on good and bad .texts files.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built tool, whose path LYRA_ENCIPHER_TOOL supplies, on a file in a temporary folder of
// its own. The arguments are the key choice, the namespace name, the input file and the output
// header.
class EncipherTool : public ::testing::Test {
protected:
    // Runs the tool on the given file content; returns its exit code.
    int Run(const QByteArray& content, const QString& key = QStringLiteral("text")) {
        QFile input(dir_.filePath(QStringLiteral("in.texts")));
        // A failed or short write is recorded as a failure, but the tool still runs.
        if (!input.open(QIODevice::WriteOnly) || input.write(content) != content.size())
            ADD_FAILURE() << "cannot write the input file";
        input.close();
        QProcess tool;
        tool.start(QStringLiteral(LYRA_ENCIPHER_TOOL),
                   {key, QStringLiteral("Ns"), input.fileName(), OutputPath()});
        // Waits up to 30 s; stderr is kept in errors_ for the test's messages.
        EXPECT_TRUE(tool.waitForFinished(30000));
        errors_ = tool.readAllStandardError();
        // A crash returns -1, so it cannot pass as exit code 0 or 1.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
    QString OutputPath() const { return dir_.filePath(QStringLiteral("in_texts.h")); }
    QByteArray Output() const {
        QFile file(OutputPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QByteArray errors_;
};

TEST_F(EncipherTool, WritesOneConstantPerTextWithWindowsLineEnds) {
    // Comment and blank lines are skipped and CRLF line ends are accepted; a quoted text keeps its
    // trailing blank.
    ASSERT_EQ(Run("# comment\r\n\r\nFirst = one\r\nSecond = \"two \"\r\n"), 0) << errors_.constData();
    const QByteArray header = Output();
    EXPECT_TRUE(header.contains("namespace Ns {"));
    EXPECT_TRUE(header.contains("inline constexpr char First[] = \""));
    EXPECT_TRUE(header.contains("inline constexpr char Second[] = \""));
    // The plain text "one" must not appear, so the constants hold enciphered text only.
    EXPECT_FALSE(header.contains("one"));
}

TEST_F(EncipherTool, RefusesBadInputAndWritesNothing) {
    const struct {
        const char* what;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"no equals sign", "Name text\n", "expected 'Name = text'"},
        {"bad identifier", "2Name = text\n", "not a C++ identifier"},
        {"blank name", " = text\n", "not a C++ identifier"},
        {"duplicate", "A = 1\nA = 2\n", "defined twice"},
        {"unknown escape", "A = a\\qb\n", "unknown escape"},
        {"backslash at end", "A = a\\\n", "unknown escape"},
        {"unterminated quote", "A = \"abc\n", "unterminated quoted text"},
        {"text after quote", "A = \"abc\" d\n", "text after the closing quote"},
        {"invalid UTF-8", "A = \xD6\xD0\n", "not valid UTF-8"},
    };
    // All cases share one folder and none succeeds, so the output file must be absent after each
    // refusal.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.content), 1) << c.what;
        EXPECT_TRUE(errors_.contains(c.message)) << c.what << ": " << errors_.constData();
        EXPECT_FALSE(QFile::exists(OutputPath())) << c.what;
    }
}

TEST_F(EncipherTool, RefusesUnknownKeyChoice) {
    // "text" is an accepted key choice; an unknown one exits with 1 and writes nothing.
    EXPECT_EQ(Run("A = 1\n", QStringLiteral("third")), 1);
    EXPECT_FALSE(QFile::exists(OutputPath()));
}

TEST_F(EncipherTool, ErrorNamesTheLine) {
    EXPECT_EQ(Run("A = 1\n# note\nB\n"), 1);
    EXPECT_TRUE(errors_.contains("in.texts:3: error:")) << errors_.constData();
}

}  // namespace
