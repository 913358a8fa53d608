/*
 * Tests for ErrorTexts::of, which turns a caught exception into a one-line summary and an
 * informative text, and for printError, which writes an error's debugging form to standard output.
 * Cases cover: GenericError with and without reason and suggestion; DecodingError with and without
 * a path, an underlying error or a description; plain std exceptions; std::bad_alloc; and a thrown
 * value that is not an exception.
 */
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/ErrorTexts.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

using namespace platform;

namespace {

// Builds a dataCorrupted error at `path`, with a default description and an optional underlying
// error.
DecodingError corruptAt(CodingPath path, std::shared_ptr<const Error> underlying = nullptr,
                        QString debugDescription = QStringLiteral("File is corrupt")) {
    return DecodingError::dataCorrupted(
        {std::move(path), std::move(debugDescription), std::move(underlying)});
}

// Runs `fail` and gives back what it threw, or a null pointer when it throws nothing.
std::exception_ptr thrown(const std::function<void()>& fail) {
    try {
        fail();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

TEST(ErrorTexts, EveryKindOfFailureReadsAsItsTextsAndOneSummary) {
    const QString corrupt = "The data couldn’t be read because it isn’t in the correct format.";
    const auto underlying = std::make_shared<GenericError>(QStringLiteral("Bad byte."));
    // Summary is the description followed by the failure reason in parentheses. Informative text
    // is the reason and suggestion separated by a blank line.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString summary;
        QString informative;
    } cases[] = {
        {"error with reason and suggestion", thrown([] {
             throw GenericError(QStringLiteral("Not saved."), QStringLiteral("Disk full."),
                                QStringLiteral("Free some space."));
         }),
         "Not saved. (Disk full.)", "Disk full.\n\nFree some space."},
        {"error with its description alone",
         thrown([] { throw GenericError(QStringLiteral("Not saved.")); }), "Not saved.", ""},
        {"error that says nothing", thrown([] { throw GenericError(std::nullopt); }),
         "The operation couldn’t be completed.", ""},
        // A decoding error tells what was wrong, and where, beyond its failure reason.
        {"decoding error", thrown([] { throw corruptAt({}); }), corrupt + " (File is corrupt)", ""},
        {"decoding error with a path and an underlying error", thrown([&] {
             // The parenthesised part joins, with spaces: the description, the underlying error's
             // description and a sentence naming the dotted path.
             throw corruptAt({CodingKey::key("ratios"), CodingKey::index(2)}, underlying);
         }),
         corrupt + " (File is corrupt Bad byte. At “ratios.Index 2”.)", "Bad byte."},
        // Without a description of its own, what it has is not set off by a space.
        {"decoding error with only an underlying error",
         thrown([&] { throw corruptAt({}, underlying, {}); }), corrupt + " (Bad byte.)",
         "Bad byte."},
        {"decoding error with only a path",
         thrown([] { throw corruptAt({CodingKey::key("size")}, nullptr, {}); }),
         corrupt + " (At “size”.)", ""},
        {"other exception", thrown([] { throw std::runtime_error("no body"); }), "no body", ""},
        {"out of memory", thrown([] { throw std::bad_alloc(); }), "There is not enough memory.",
         ""},
        {"no exception at all", thrown([] { throw 42; }), "The operation couldn’t be completed.",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorTexts texts = ErrorTexts::of(c.error);
        EXPECT_EQ(texts.summary(), c.summary);
        EXPECT_EQ(texts.informativeText(), c.informative);
    }
}

TEST(ErrorTexts, ErrorsArePrintedInTheirDebuggingForm) {
    ::testing::internal::CaptureStdout();
    printError(corruptAt({CodingKey::key("size")}));
    printError(GenericError(QStringLiteral("Not saved.")));
    printError(std::runtime_error("no body"));
    // A decoding error prints as its kind with path and description. A GenericError prints its
    // description followed by placeholder lines for the missing reason and suggestion. A std
    // exception prints what().
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "dataCorrupted(path: [\"size\"], \"File is corrupt\")\n"
              "Not saved.\nNo failure reason specified\nNo suggested recovery\n"
              "no body\n");
}
