/*
 * Tests the CaptureOne client against testsupport's scoped scripting component, which records each
 * handler call and answers it with the reply set for that handler name, and against a scoped list
 * of running applications. Each test sets replies, calls client methods, then checks the recorded
 * handler names and arguments, the typed results, or the CaptureOneError thrown. The client is
 * built for v21, and most operations first check that its bundle is running, so the fixture marks
 * v21 running and tests switch to v22 to reach the not-running path. The last test feeds malformed
 * replies to every operation to show that each one ends in a value or a platform::Error.
 */
#include "EveryOperation.h"
#include "ScriptingTestSupport.h"

#include <CaptureOne/AppleScriptBridge.h>
#include <CaptureOne/CaptureOne.h>

#include <gtest/gtest.h>

#include <functional>

using captureone::CameraAction;
using captureone::CameraAttribute;
using captureone::CaptureOne;
using captureone::CaptureOneError;
using captureone::CaptureOneVersion;
using captureone::CollectionType;
using captureone::ColorTag;
using captureone::SelectionChange;
using platform::AEDescriptor;
using platform::ScriptResult;

namespace {

// These helpers build text, list and text-list descriptors with the same library calls the client
// uses, so expected arguments compare equal to recorded ones.
AEDescriptor text(const QString& t) {
    return AEDescriptor::withString(t);
}
AEDescriptor list(std::initializer_list<AEDescriptor> items) {
    return captureone::listDescriptor(items);
}
AEDescriptor texts(std::initializer_list<QString> items) {
    return captureone::stringListDescriptor(items);
}

// Two distinct file URLs, so that arguments holding several folders show their order.
const QUrl folder = QUrl::fromLocalFile("/Volumes/Shoot/Capture");
const QUrl other = QUrl::fromLocalFile("/Volumes/Shoot/Selects");

// Members are built in declaration order, so the scripting component and the running list exist
// before the client; the constructor body then marks v21 as running.
class CaptureOneOperationsTest : public ::testing::Test {
protected:
    CaptureOneOperationsTest() {
        running.setBundleIdentifiers({CaptureOneVersion(CaptureOneVersion::v21).bundleID()});
    }
    // Sets the reply for one handler name, replacing any earlier reply for it.
    void reply(const QString& handler, AEDescriptor descriptor) {
        component->replies[handler] = ScriptResult::success(std::move(descriptor));
    }
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
    // The client targets v21, and its bundleID is what the running check looks for.
    CaptureOne client{CaptureOneVersion::v21};
};

TEST_F(CaptureOneOperationsTest, EachOperationCallsItsHandlerWithItsArgumentsInOrder) {
    // Operations that need a readable result get a valid reply here, so each row's call returns
    // normally and the loop can go on to the next row.
    reply("currentDocument", text("Session"));
    reply("collectionInfo", list({text("Album"), text("CCal"), AEDescriptor::withFileURL(folder),
                                  text("rules"), AEDescriptor::withInt32(3)}));
    reply("folderInfo", descriptor(CollectionType{CollectionType::isCapture}));
    reply("setCaptureFolder", text("Capture"));
    reply("getCaptureFolderName", text("Capture"));
    reply("getCaptureFolder", AEDescriptor::withFileURL(folder));
    reply("makeDirsAndFaves", text("/Volumes/Shoot/b"));
    reply("getCaptureName", texts({"Format", "Name"}));
    reply("setCaptureName", texts({"Format", "Name"}));
    reply("valueOfSetting", text("1/250"));

    const AEDescriptor yes = AEDescriptor::withBoolean(true);
    const AEDescriptor no = AEDescriptor::withBoolean(false);
    // The missing value is how an absent optional argument is sent, as the setCaptureName and
    // processVariants rows show.
    const AEDescriptor missing = captureone::missingValue();
    // Each row names the case, the call, the handler it must reach, its exact arguments, and
    // whether the call is gated on the running check.
    struct Row {
        const char* name;
        std::function<void(CaptureOne&)> call;
        QString handler;
        std::vector<AEDescriptor> args;
        bool runningCheck = true;
    };
    const std::vector<Row> rows = {
        {"currentDocument", [](CaptureOne& c) { c.currentDocument(); }, "currentDocument", {}},
        {"changeSelection next set",
         [](CaptureOne& c) { c.changeSelection(SelectionChange::nextSet); },
         "changeSelection",
         {AEDescriptor::withEnumCode(platform::fourCharCode("SNSe"))},
         false},
        {"changeSelection first",
         [](CaptureOne& c) { c.changeSelection(SelectionChange::firstVariant); },
         "selectVariant",
         {yes},
         false},
        {"changeSelection last",
         [](CaptureOne& c) { c.changeSelection(SelectionChange::lastVariant); },
         "selectVariant",
         {no},
         false},
        {"capture", [](CaptureOne& c) { c.capture(); }, "captureImage", {}},
        {"liveView", [](CaptureOne& c) { c.liveView(true); }, "liveView", {yes}},
        {"toggleLiveView", [](CaptureOne& c) { c.toggleLiveView(); }, "toggleLiveView", {}},
        {"listFavorites", [](CaptureOne& c) { c.listFavorites(); }, "favoritesList", {}},
        {"information",
         [](CaptureOne& c) { c.information("Album"); },
         "collectionInfo",
         {text("Album")}},
        {"folderInfo",
         [](CaptureOne& c) { c.folderInfo(folder); },
         "folderInfo",
         {AEDescriptor::withFileURL(folder)}},
        {"variants", [](CaptureOne& c) { c.variants("Album"); }, "variantsIn", {text("Album")}},
        {"setCaptureFolder path",
         [](CaptureOne& c) { c.setCaptureFolder(QStringLiteral("/p q")); },
         "setCaptureFolder",
         {text("/p q")}},
        {"setCaptureFolder URL",
         [](CaptureOne& c) { c.setCaptureFolder(folder); },
         "setCaptureFolder",
         {AEDescriptor::withFileURL(folder)}},
        {"getCaptureFolderName",
         [](CaptureOne& c) { c.getCaptureFolderName(); },
         "getCaptureFolderName",
         {}},
        {"getCaptureFolder", [](CaptureOne& c) { c.getCaptureFolder(); }, "getCaptureFolder", {}},
        {"browseFolder",
         [](CaptureOne& c) { c.browseFolder(folder); },
         "browseFolder",
         {AEDescriptor::withFileURL(folder)},
         false},
        {"makeDirectoriesAndAddToFavs",
         [](CaptureOne& c) {
             // The folder names go as one text list, followed by the flag.
             c.makeDirectoriesAndAddToFavs({"a", "b"}, true);
         },
         "makeDirsAndFaves",
         {texts({"a", "b"}), yes}},
        {"addFavorites",
         [](CaptureOne& c) {
             // addFavorites is given only the URLs, yet the expected arguments show a false flag
             // sent after the file list.
             c.addFavorites({folder, other});
         },
         "addFavorites",
         {captureone::fileListDescriptor({folder, other}), no}},
        {"removeFavorites",
         [](CaptureOne& c) { c.removeFavorites({other}); },
         "removeFavorites",
         {captureone::fileListDescriptor({other})}},
        {"removeAllFavorites",
         [](CaptureOne& c) { c.removeAllFavorites(); },
         "removeAllFavorites",
         {}},
        {"setOverlay",
         [](CaptureOne& c) { c.setOverlay("/o.png"); },
         "setOverlay",
         {text("/o.png")}},
        {"toggleOverlay", [](CaptureOne& c) { c.toggleOverlay(); }, "toggleOverlay", {}},
        {"toggleGrid", [](CaptureOne& c) { c.toggleGrid(); }, "toggleGrid", {}},
        {"toggleGuides", [](CaptureOne& c) { c.toggleGuides(); }, "toggleGuides", {}},
        {"getCaptureName", [](CaptureOne& c) { c.getCaptureName(); }, "getCaptureName", {}},
        {"setCaptureName absent",
         [](CaptureOne& c) { c.setCaptureName(std::nullopt, std::nullopt); },
         "setCaptureName",
         {missing, missing}},
        {"setCaptureName name",
         [](CaptureOne& c) { c.setCaptureName(std::nullopt, "Shoot"); },
         "setCaptureName",
         {missing, text("Shoot")}},
        {"setCaptureCounter",
         [](CaptureOne& c) { c.setCaptureCounter(42); },
         "setCaptureCounter",
         {AEDescriptor::withInt32(42)}},
        {"listStyles", [](CaptureOne& c) { c.listStyles(); }, "listStyles", {}},
        {"setCaptureStyles",
         [](CaptureOne& c) {
             c.setCaptureStyles({"Film", "Mono"});
         },
         "setCaptureStyles",
         {texts({"Film", "Mono"})}},
        {"listProcessRecipes",
         [](CaptureOne& c) { c.listProcessRecipes(); },
         "listProcessRecipes",
         {}},
        {"processVariants",
         [](CaptureOne& c) { c.processVariants(std::nullopt); },
         "processVariants",
         {missing}},
        {"listAttributeSettings",
         [](CaptureOne& c) { c.listAttributeSettings(CameraAttribute::iso); },
         "availableCameraValues",
         {text("ISO")}},
        {"adjustCameraSetting reset",
         [](CaptureOne& c) {
             // A reset sends the attribute's name and the given value to resetSetting.
             c.adjustCameraSetting(CameraAttribute::shutterSpeed, {CameraAction::reset, "1/125"});
         },
         "resetSetting",
         {text("Shutter Speed"), text("1/125")}},
        {"adjustCameraSetting increment",
         [](CaptureOne& c) {
             // Increment sends the text incrementSetting in place of the value, so "5.6" never
             // reaches the handler.
             c.adjustCameraSetting(CameraAttribute::aperture, {CameraAction::increment, "5.6"});
         },
         "adjustSetting",
         {text("Aperture"), text("incrementSetting")}},
        {"adjustCameraSetting decrement",
         [](CaptureOne& c) {
             // Decrement likewise sends decrementSetting and drops "100".
             c.adjustCameraSetting(CameraAttribute::iso, {CameraAction::decrement, "100"});
         },
         "adjustSetting",
         {text("ISO"), text("decrementSetting")}},
        {"valueOfCameraAttribute",
         [](CaptureOne& c) { c.valueOfCameraAttribute(CameraAttribute::exposureCompensation); },
         "valueOfSetting",
         {text("Exposure Compensation")}},
        {"moveCaptureFolder",
         [](CaptureOne& c) { c.moveCaptureFolder(false); },
         "moveCaptureFolder",
         {no}},
        {"resetCrop", [](CaptureOne& c) { c.resetCrop(); }, "resetCrop", {}},
        {"toggleSortOrder", [](CaptureOne& c) { c.toggleSortOrder(); }, "toggleSortOrder", {}},
        {"setStarRating",
         [](CaptureOne& c) { c.setStarRating(5, true); },
         "setStarRating",
         {AEDescriptor::withInt32(5), yes}},
        {"setColorTag",
         [](CaptureOne& c) { c.setColorTag(ColorTag::purple, false); },
         "setColorTag",
         {AEDescriptor::withInt32(7), no}},
    };
    // Each row is checked twice: once with v21 running, then with only v22 running.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restored on every pass because the second half of the previous row switched the list to
        // v22.
        running.setBundleIdentifiers({client.bundleID()});
        component->calls.clear();
        row.call(client);
        // Exactly one handler call is allowed, so no operation may make a helper call before its
        // own.
        ASSERT_EQ(component->calls.size(), 1u);
        EXPECT_EQ(component->calls[0].name, row.handler);
        EXPECT_EQ(component->calls[0].args, row.args);

        // Only the v22 bundle is running now, which the v21 client must treat as not running.
        running.setBundleIdentifiers({CaptureOneVersion(CaptureOneVersion::v22).bundleID()});
        component->calls.clear();
        // Gated rows must throw captureOneNotRunning naming v21 before any handler is called;
        // ungated rows, the selection changes and browseFolder, still make their one call.
        if (row.runningCheck) {
            try {
                row.call(client);
                ADD_FAILURE() << "no error";
            } catch (const CaptureOneError& e) {
                EXPECT_EQ(e.kind(), CaptureOneError::Kind::captureOneNotRunning);
                EXPECT_EQ(e.version(), CaptureOneVersion::v21);
            }
            EXPECT_TRUE(component->calls.empty());
        } else {
            row.call(client);
            EXPECT_EQ(component->calls.size(), 1u);
        }
    }
}

TEST_F(CaptureOneOperationsTest, RepliesBecomeTypedResults) {
    reply("currentDocument", text("Session"));
    // The folder item is text that is not a URL, so folder comes back nullopt while the rules text
    // is kept.
    reply("collectionInfo", list({text("Smart"), text("CCsm"), text("not a URL"),
                                  text("rating > 3"), AEDescriptor::withInt32(12)}));
    // Five flags that the client reads into a CollectionType bit set.
    reply("folderInfo", list({AEDescriptor::withBoolean(false), AEDescriptor::withBoolean(true),
                              AEDescriptor::withBoolean(false), AEDescriptor::withBoolean(false),
                              AEDescriptor::withBoolean(true)}));
    reply("getCaptureFolder", AEDescriptor::withFileURL(folder));
    // A third text item is ignored; only the first two fill CaptureNaming.
    reply("getCaptureName", texts({"Format", "Name", "ignored"}));
    reply("toggleLiveView", AEDescriptor::withBoolean(true));
    // Mixed items in the variant list, to show which kinds of item are kept.
    reply("variantsIn", list({text("a"), AEDescriptor::withInt32(2), captureone::missingValue(),
                              AEDescriptor::withBoolean(true), text("b")}));

    EXPECT_EQ(client.currentDocument(), "Session");
    EXPECT_EQ(client.information("Smart"),
              (captureone::CaptureOneCollection::Information{
                  "Smart", captureone::CaptureOneCollection::Kind::smartAlbum, 12, "rating > 3",
                  std::nullopt}));
    // 18 is 2 + 16, the second and fifth flags, so flag i sets bit i of the raw value.
    EXPECT_EQ(client.folderInfo(folder).rawValue(), 18);
    EXPECT_EQ(client.getCaptureFolder(), folder);
    EXPECT_EQ(client.getCaptureName(), (captureone::CaptureNaming{"Format", "Name"}));
    EXPECT_TRUE(client.toggleLiveView());
    // A number item reads as its text; the others without text are left out.
    EXPECT_EQ(client.variants("x"), (std::vector<QString>{"a", "2", "b"}));
}

TEST_F(CaptureOneOperationsTest, RequiredResultsThatDoNotReadThrowNamingTheHandler) {
    // A one-item list cannot fill both naming fields, which is reported as resultWasNil with the
    // method name.
    reply("getCaptureName", texts({"only one"}));
    // A boolean where text is expected gives unexpectedType, whose description names the handler.
    reply("makeDirsAndFaves", AEDescriptor::withBoolean(true));
    try {
        client.getCaptureName();
        FAIL() << "no error";
    } catch (const CaptureOneError& e) {
        EXPECT_EQ(e.kind(), CaptureOneError::Kind::resultWasNil);
        EXPECT_EQ(e.method(), "getCaptureName");
    }
    try {
        client.makeDirectoriesAndAddToFavs({"a"}, false);
        FAIL() << "no error";
    } catch (const CaptureOneError& e) {
        EXPECT_EQ(e.kind(), CaptureOneError::Kind::unexpectedType);
        EXPECT_EQ(e.description(),
                  "Unexpected Type\n"
                  "Script \"makeDirsAndFaves\" did not return a String as expected.\n"
                  "Please report this error to the developer");
    }
    // The null reply of a handler that returns nothing.
    EXPECT_THROW(client.currentDocument(), CaptureOneError);
    // No reply is set for collectionInfo in this test, so a required Information also throws.
    EXPECT_THROW(client.information("x"), CaptureOneError);
    // toggleLiveView reads the null reply as false rather than throwing.
    EXPECT_FALSE(client.toggleLiveView());
}

TEST_F(CaptureOneOperationsTest, FavoritesComeBackOnceEachInCodePointOrder) {
    // The duplicate b is dropped, and upper-case A sorts before lower-case a, as plain code-point
    // order puts it.
    reply("favoritesList", texts({"b", "A", "b", "a"}));
    EXPECT_EQ(client.listFavorites(), (std::vector<QString>{"A", "a", "b"}));
    // Canonically equal texts are one favourite; é sorts after every ASCII letter.
    reply("favoritesList",
          texts({QString::fromUtf8("e\xcc\x81"), "f", QString::fromUtf8("\xc3\xa9"), "Z"}));
    // Three entries remain; the kept spelling of the equal pair may be either one, so the check
    // normalizes it before comparing.
    const std::vector<QString> favorites = client.listFavorites();
    ASSERT_EQ(favorites.size(), 3u);
    EXPECT_EQ(favorites[0], "Z");
    EXPECT_EQ(favorites[1], "f");
    EXPECT_EQ(favorites[2].normalized(QString::NormalizationForm_C), QString::fromUtf8("\xc3\xa9"));
    // Code points, not UTF-16 units: U+1F4F7 (a surrogate pair, units from D83D) sorts after
    // U+FF21 (one unit, FF21).
    const QString camera = QString::fromUtf8("\xf0\x9f\x93\xb7");
    const QString fullwidthA = QString::fromUtf8("\xef\xbc\xa1");
    // The reply lists them in the reverse of the expected order, so the sort has to swap them.
    reply("favoritesList", texts({camera, fullwidthA}));
    EXPECT_EQ(client.listFavorites(), (std::vector<QString>{fullwidthA, camera}));
}

TEST_F(CaptureOneOperationsTest, ValidationCountsTheVariantsBeginningWithEachName) {
    // Names are matched as case-sensitive prefixes of these six variant names.
    reply("variantsIn", texts({"2023-01", "2024-01", "2023-02",
                               QString::fromUtf8("e\xcc\x81t\xc3\xa9"), "Shoot-1", "shoot-2"}));
    reply("favoritesList", texts({"2024", "2023"}));
    // Reads of the running list are counted from zero for this validation.
    running.resetReads();
    captureone::CaptureOneValidation::Result result =
        client.validate({"Selects", {"2023", "20", "2023", "", "e", "Shoot", "shoot"}, false});
    EXPECT_EQ(result.comparatorCollection, "Selects");
    // Capitals count: "Shoot" is not a prefix of "shoot-2".
    EXPECT_EQ(result.result,
              (std::map<QString, std::int64_t>{
                  {"2023", 2}, {"20", 3}, {"", 6}, {"e", 0}, {"Shoot", 1}, {"shoot", 1}}));
    // With the favorites flag false, only variantsIn is called, once, with the comparator
    // collection's name.
    EXPECT_EQ(component->handlerNames(), std::vector<QString>{"variantsIn"});
    EXPECT_EQ(component->calls[0].args, std::vector{text("Selects")});
    // The running list is read twice for this validation, and three times when favorites are
    // fetched as well.
    EXPECT_EQ(running.reads(), 2);

    component->calls.clear();
    running.resetReads();
    // With the flag true and no names given, the names come from the favorites reply: 2023 begins
    // two variants and 2024 begins one.
    result = client.validate({"Selects", {}, true});
    EXPECT_EQ(result.result, (std::map<QString, std::int64_t>{{"2023", 2}, {"2024", 1}}));
    EXPECT_EQ(component->handlerNames(), (std::vector<QString>{"variantsIn", "favoritesList"}));
    EXPECT_EQ(running.reads(), 3);

    component->calls.clear();
    // No names and no favorites give an empty result, yet variantsIn is still called.
    EXPECT_TRUE(client.validate({"Selects", {}, false}).result.empty());
    EXPECT_EQ(component->handlerNames(), std::vector<QString>{"variantsIn"});
}

TEST_F(CaptureOneOperationsTest, CameraValuesAreSplitAtBars) {
    // Empty pieces between bars and after the last bar are dropped.
    reply("availableCameraValues", text("1/250|1/125||1/60|"));
    EXPECT_EQ(client.listAttributeSettings(CameraAttribute::shutterSpeed),
              (std::vector<QString>{"1/250", "1/125", "1/60"}));
    reply("availableCameraValues", text("|"));
    EXPECT_TRUE(client.listAttributeSettings(CameraAttribute::iso).empty());
    // A list reply instead of text yields no values rather than an error.
    reply("availableCameraValues", texts({"100", "200"}));
    EXPECT_TRUE(client.listAttributeSettings(CameraAttribute::iso).empty());
}

TEST_F(CaptureOneOperationsTest, AnyReplyGivesAValueOrAnErrorNeverACrash) {
    // A record with one text property, so that record-shaped replies are covered.
    AEDescriptor record = AEDescriptor::recordDescriptor();
    record.setDescriptor(text("x"), platform::fourCharCode("pnam"));
    AEDescriptor deep = text("bottom");
    // Nests lists 200 levels deep, each level adding a bar text and a flag.
    for (int i = 0; i < 200; ++i)
        deep = list({deep, text("|"), AEDescriptor::withBoolean(true)});
    // A list of 5000 texts that each hold bars and a variant-like prefix, to exercise large
    // replies.
    std::vector<AEDescriptor> many(5000, text("2023-01|a||"));
    // Empty and missing values, raw bytes that do not fit their declared type, a NaN, the least
    // int64, an empty list, a record, the deep and large lists, and an event given in place of a
    // result.
    const std::vector<AEDescriptor> replies = {
        AEDescriptor(),
        captureone::missingValue(),
        AEDescriptor::withDescriptorType(platform::ae::typeSInt32, "x"),
        AEDescriptor::withDescriptorType(platform::ae::typeUnicodeText, "odd"),
        AEDescriptor::withDescriptorType(platform::ae::typeUTF8Text, "\xc3"),
        AEDescriptor::withDescriptorType(platform::ae::typeFileURL, "not a url \x01"),
        AEDescriptor::withDescriptorType(platform::ae::typeLongDateTime, "1234"),
        AEDescriptor::withDescriptorType(platform::fourCharCode("????"), QByteArray(3, '\0')),
        AEDescriptor::withDouble(std::numeric_limits<double>::quiet_NaN()),
        AEDescriptor::withInt64(std::numeric_limits<std::int64_t>::min()),
        AEDescriptor::withProcessSerialNumber({1, 2}),
        list({}),
        list({AEDescriptor(), captureone::missingValue()}),
        record,
        deep,
        captureone::listDescriptor(many),
        captureone::subroutineEvent("x", {text("y")}),
    };
    // Every reply is given to every handler the operations use, for every operation; only
    // platform::Error may leave an operation, so any other exception fails the test.
    for (const AEDescriptor& answer : replies) {
        SCOPED_TRACE(answer.description().left(80).toStdString());
        for (const auto& [name, operation] : testsupport::everyOperation()) {
            // Clears the replies so that each operation sees only this pass's reply.
            component->replies.clear();
            for (const char* handler :
                 {"currentDocument", "favoritesList", "collectionInfo", "folderInfo", "variantsIn",
                  "setCaptureFolder", "getCaptureFolderName", "getCaptureFolder",
                  "makeDirsAndFaves", "getCaptureName", "setCaptureName", "toggleLiveView",
                  "listStyles", "listProcessRecipes", "availableCameraValues", "valueOfSetting"})
                reply(handler, answer);
            try {
                operation(client);
            } catch (const platform::Error&) {
            }
        }
    }
}

} // namespace
