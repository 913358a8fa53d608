/*
 * Checks that CaptureOneValidation's request and result survive a JSON round trip and reach an
 * outside reader under the keys comparatorCollection, collections, includeFavorites and result.
 */
#include <CaptureOne/CaptureOneValidation.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

#include <Python.h>

using captureone::CaptureOneValidation;

namespace {

TEST(CaptureOneValidationTest, RequestAndResultCodeUnderTheirKeys) {
    const CaptureOneValidation::Request request{"Selects", {"2023", "20"}, true};
    const QByteArray requestJSON = platform::JSONEncoder().encode(request);
    EXPECT_EQ(platform::JSONDecoder().decode<CaptureOneValidation::Request>(requestJSON), request);
    // Collection order is part of equality.
    EXPECT_NE(request, (CaptureOneValidation::Request{"Selects", {"20", "2023"}, true}));

    const CaptureOneValidation::Result result{"Selects", {{"2023", 2}, {"20", 3}}};
    const QByteArray resultJSON = platform::JSONEncoder().encode(result);
    EXPECT_EQ(platform::JSONDecoder().decode<CaptureOneValidation::Result>(resultJSON), result);

    // Python reads the two JSON documents, one per line, and prints fields by key, so a renamed
    // key fails here even when the C++ round trip still passes.
    const auto python = testsupport::runPython(
        "import json, sys\n"
        "req, res = (json.loads(line) for line in sys.stdin.read().split('\\n'))\n"
        "print(req['comparatorCollection'], req['collections'], req['includeFavorites'],\n"
        "      sorted(res['result'].items()))",
        requestJSON + '\n' + resultJSON);
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_EQ(python.out, "Selects ['2023', '20'] True [('20', 3), ('2023', 2)]\n");

    // A result without its result map does not decode.
    EXPECT_THROW(platform::JSONDecoder().decode<CaptureOneValidation::Result>(
                     R"({"comparatorCollection": "Selects"})"),
                 platform::DecodingError);
}

} // namespace
