/*
 * Tests AEDescriptor, the value type for Apple Event data, against fixed expectations: which typed
 * accessor coerces which kind of descriptor, how values round-trip, how lists, records and events
 * are indexed and updated, and how descriptions print. The coercion test runs one table of rows
 * through every accessor at once, so each row pins down both what succeeds and what must fail. The
 * last test builds descriptors 200000 levels deep and checks that copying, assignment, comparison
 * and description still work on them.
 */
#include <platform/AppleEvents/AEDescriptor.h>

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::AEDescriptor;
using platform::fourCharCode;
namespace ae = platform::ae;

namespace {

// Because inserting at index 0 appends, the items end up in the order given.
AEDescriptor list(std::initializer_list<AEDescriptor> items) {
    AEDescriptor result = AEDescriptor::listDescriptor();
    for (const AEDescriptor& item : items)
        result.insertDescriptor(item, 0);
    return result;
}

// Marks rows whose double coercion must fail; the loop compares it with isnan because NaN never
// equals itself.
const double nan = std::numeric_limits<double>::quiet_NaN();

// What each accessor gives for each kind of descriptor.
struct CoercionCase {
    const char* name;
    AEDescriptor descriptor;
    // nullopt where the descriptor has no string form.
    std::optional<QString> string;
    bool boolean;
    std::int32_t int32;
    // A row gives 0 in its int32 field either when that is the value or when the coercion fails,
    // as "text word" and "text real" both show.
    double real; // NaN when the coercion fails
    platform::FourCharCode typeCode;
    platform::FourCharCode enumCode;
    // Item count, which only the list and record rows give as non-zero.
    int items;
    // Whether dateValue and fileURLValue return a value at all.
    bool hasDate;
    bool hasFileURL;
};

TEST(AEDescriptorTest, EachAccessorCoercesOnlyWhatTheTableAllows) {
    AEDescriptor record = AEDescriptor::recordDescriptor();
    // A single field, so the record row expects one item.
    record.setDescriptor(AEDescriptor::withInt32(1), fourCharCode("abcd"));
    // Number text is read strictly: "12", "-12", "1e-05" and "3.0" convert, while leading or
    // trailing spaces, "+5", "1e3", "5.", "inf" and "nan" give no number. int32 needs a whole
    // value inside 32 bits, so 0.5 and 1<<40 give 0 while 3.0 gives 3. Only booleans, typeTrue and
    // the true enum count as true, a boolean byte of 2 included; data too short for its type gives
    // nothing.
    const std::vector<CoercionCase> cases = {
        {"text number", AEDescriptor::withString("12"), "12", false, 12, 12.0, 0, 0, 0, false,
         false},
        {"text real", AEDescriptor::withString("0.5"), "0.5", false, 0, 0.5, 0, 0, 0, false, false},
        {"text word", AEDescriptor::withString("abc"), "abc", false, 0, nan, 0, 0, 0, false, false},
        {"text negative", AEDescriptor::withString("-12"), "-12", false, -12, -12.0, 0, 0, 0, false,
         false},
        {"text exponent", AEDescriptor::withString("1e-05"), "1e-05", false, 0, 1e-05, 0, 0, 0,
         false, false},
        {"text whole real", AEDescriptor::withString("3.0"), "3.0", false, 3, 3.0, 0, 0, 0, false,
         false},
        {"text spaces", AEDescriptor::withString(" 12 "), " 12 ", false, 0, nan, 0, 0, 0, false,
         false},
        {"text plus", AEDescriptor::withString("+5"), "+5", false, 0, nan, 0, 0, 0, false, false},
        {"text bare exponent", AEDescriptor::withString("1e3"), "1e3", false, 0, nan, 0, 0, 0,
         false, false},
        {"text inf", AEDescriptor::withString("inf"), "inf", false, 0, nan, 0, 0, 0, false, false},
        {"text nan", AEDescriptor::withString("nan"), "nan", false, 0, nan, 0, 0, 0, false, false},
        {"text point only", AEDescriptor::withString("5."), "5.", false, 0, nan, 0, 0, 0, false,
         false},
        {"text true", AEDescriptor::withString("true"), "true", false, 0, nan, 0, 0, 0, false,
         false},
        {"utf8 text", AEDescriptor::withDescriptorType(ae::typeUTF8Text, "gr\xc3\xbcn"),
         QString("grün"), false, 0, nan, 0, 0, 0, false, false},
        {"utf8 not text", AEDescriptor::withDescriptorType(ae::typeUTF8Text, "\xff"), std::nullopt,
         false, 0, nan, 0, 0, 0, false, false},
        {"utxt odd bytes", AEDescriptor::withDescriptorType(ae::typeUnicodeText, "abc"),
         std::nullopt, false, 0, nan, 0, 0, 0, false, false},
        {"int32", AEDescriptor::withInt32(-7), "-7", false, -7, -7.0, 0, 0, 0, false, false},
        {"int32 one", AEDescriptor::withInt32(1), "1", false, 1, 1.0, 0, 0, 0, false, false},
        {"int64 beyond 32 bits", AEDescriptor::withInt64(std::int64_t(1) << 40), "1099511627776",
         false, 0, 1099511627776.0, 0, 0, 0, false, false},
        {"int64 small", AEDescriptor::withInt64(42), "42", false, 42, 42.0, 0, 0, 0, false, false},
        {"double", AEDescriptor::withDouble(0.5), "0.5", false, 0, 0.5, 0, 0, 0, false, false},
        {"double whole", AEDescriptor::withDouble(3.0), "3.0", false, 3, 3.0, 0, 0, 0, false,
         false},
        {"double beyond 32 bits", AEDescriptor::withDouble(1e12), "1000000000000.0", false, 0, 1e12,
         0, 0, 0, false, false},
        {"boolean true", AEDescriptor::withBoolean(true), std::nullopt, true, 0, nan, 0,
         ae::typeTrue, 0, false, false},
        {"boolean false", AEDescriptor::withBoolean(false), std::nullopt, false, 0, nan, 0,
         ae::typeFalse, 0, false, false},
        {"boolean byte 2", AEDescriptor::withDescriptorType(ae::typeBoolean, "\x02"), std::nullopt,
         true, 0, nan, 0, ae::typeTrue, 0, false, false},
        {"type true", AEDescriptor::withDescriptorType(ae::typeTrue, {}), std::nullopt, true, 0,
         nan, 0, ae::typeTrue, 0, false, false},
        {"enum true", AEDescriptor::withEnumCode(ae::typeTrue), std::nullopt, true, 0, nan,
         ae::typeTrue, ae::typeTrue, 0, false, false},
        {"enum code", AEDescriptor::withEnumCode(fourCharCode("SNSe")), std::nullopt, false, 0, nan,
         fourCharCode("SNSe"), fourCharCode("SNSe"), 0, false, false},
        {"missing value", AEDescriptor::withTypeCode(ae::cMissingValue), std::nullopt, false, 0,
         nan, ae::cMissingValue, ae::cMissingValue, 0, false, false},
        {"date", AEDescriptor::withDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), std::nullopt,
         false, 0, nan, 0, 0, 0, true, false},
        {"file URL", AEDescriptor::withFileURL(QUrl::fromLocalFile("/tmp/a b.png")), std::nullopt,
         false, 0, nan, 0, 0, 0, false, true},
        {"web URL", AEDescriptor::withFileURL(QUrl("https://example.com/")), std::nullopt, false, 0,
         nan, 0, 0, 0, false, false},
        {"process", AEDescriptor::withProcessSerialNumber({0, 2}), std::nullopt, false, 0, nan, 0,
         0, 0, false, false},
        {"null", AEDescriptor(), std::nullopt, false, 0, nan, 0, 0, 0, false, false},
        {"list of one text", list({AEDescriptor::withString("a")}), std::nullopt, false, 0, nan, 0,
         0, 1, false, false},
        {"record", record, std::nullopt, false, 0, nan, 0, 0, 1, false, false},
        {"short int32", AEDescriptor::withDescriptorType(ae::typeSInt32, "ab"), std::nullopt, false,
         0, nan, 0, 0, 0, false, false},
        {"short type", AEDescriptor::withDescriptorType(ae::typeType, "ab"), std::nullopt, false, 0,
         nan, 0, 0, 0, false, false},
    };
    // Every accessor is checked on every row, with SCOPED_TRACE naming the failing row.
    for (const CoercionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AEDescriptor& d = c.descriptor;
        EXPECT_EQ(d.stringValue(), c.string);
        EXPECT_EQ(d.booleanValue(), c.boolean);
        EXPECT_EQ(d.int32Value(), c.int32);
        // A NaN row only requires the result to be NaN, since a direct equality check could never
        // pass.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(d.doubleValue())) << d.doubleValue();
        else
            EXPECT_EQ(d.doubleValue(), c.real);
        EXPECT_EQ(d.typeCodeValue(), c.typeCode);
        EXPECT_EQ(d.enumCodeValue(), c.enumCode);
        EXPECT_EQ(d.numberOfItems(), c.items);
        EXPECT_EQ(d.dateValue().has_value(), c.hasDate);
        EXPECT_EQ(d.fileURLValue().has_value(), c.hasFileURL);
    }
}

TEST(AEDescriptorTest, ValuesComeBackAsTheyWereMade) {
    // Text outside the Basic Multilingual Plane and typographic quotes survive a string round
    // trip.
    EXPECT_EQ(AEDescriptor::withString(QString("Ünïcode “x” 🎞")).stringValue(),
              QString("Ünïcode “x” 🎞"));
    // A value far outside 32 bits comes back exactly through int64Value.
    EXPECT_EQ(AEDescriptor::withInt64(-(std::int64_t(1) << 62)).int64Value(),
              -(std::int64_t(1) << 62));
    // A file URL with a percent sign, spaces and non-ASCII letters comes back equal.
    const QUrl url = QUrl::fromLocalFile("/tmp/100% done/ü.png");
    EXPECT_EQ(AEDescriptor::withFileURL(url).fileURLValue(), url);
    // Dates travel in whole seconds, rounded down, also before 1970.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000999, Qt::UTC);
    EXPECT_EQ(AEDescriptor::withDate(date).dateValue(),
              QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // -1500 ms floors to -2 s, not -1, so rounding is downward rather than toward zero.
    EXPECT_EQ(AEDescriptor::withDate(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)).dateValue(),
              QDateTime::fromSecsSinceEpoch(-2, Qt::UTC));
    // A long date too far out for a date gives none rather than a wrong one.
    EXPECT_FALSE(AEDescriptor::withDescriptorType(ae::typeLongDateTime,
                                                  QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8))
                     .dateValue());
}

TEST(AEDescriptorTest, ListsInsertAtZeroAsAppendAndCountFromOne) {
    AEDescriptor l = AEDescriptor::listDescriptor();
    EXPECT_EQ(l.numberOfItems(), 0);
    // An empty list has neither index 0 nor index 1, since counting starts at 1.
    EXPECT_FALSE(l.descriptorAtIndex(0));
    EXPECT_FALSE(l.descriptorAtIndex(1));
    l.insertDescriptor(AEDescriptor::withString("b"), 0);
    l.insertDescriptor(AEDescriptor::withString("c"), 0);
    // Index 1 inserts before the current first item, giving a, b, c.
    l.insertDescriptor(AEDescriptor::withString("a"), 1);
    // With three items, index 4 is one past the end and appends d.
    l.insertDescriptor(AEDescriptor::withString("d"), 4);
    l.insertDescriptor(AEDescriptor::withString("x"), 9);  // beyond the end: unchanged
    l.insertDescriptor(AEDescriptor::withString("x"), -1); // unchanged
    ASSERT_EQ(l.numberOfItems(), 4);
    EXPECT_EQ(l.description(), R"(['utxt'("a"), 'utxt'("b"), 'utxt'("c"), 'utxt'("d")])");
    // Index 0 and index count+1 both lie outside a list of four.
    EXPECT_FALSE(l.descriptorAtIndex(0));
    EXPECT_FALSE(l.descriptorAtIndex(5));
    // Removing index 2 drops b, so c moves up into index 2.
    l.removeDescriptorAtIndex(2);
    EXPECT_EQ(l.descriptorAtIndex(2)->stringValue(), "c");

    // A scalar is no list.
    AEDescriptor scalar = AEDescriptor::withString("abc");
    // Inserting into a scalar is ignored: it keeps no items and its text is unchanged.
    scalar.insertDescriptor(AEDescriptor::withInt32(1), 0);
    EXPECT_EQ(scalar.numberOfItems(), 0);
    EXPECT_EQ(scalar.stringValue(), "abc");
}

TEST(AEDescriptorTest, RecordsKeepFieldsByKeywordInOrder) {
    AEDescriptor r = AEDescriptor::recordDescriptor();
    r.setDescriptor(AEDescriptor::withInt32(1), fourCharCode("pnam"));
    r.setDescriptor(AEDescriptor::withString("x"), fourCharCode("kind"));
    r.setDescriptor(AEDescriptor::withInt32(2), fourCharCode("pnam")); // replaces in place
    EXPECT_EQ(r.numberOfItems(), 2);
    // The second set for "pnam" replaced the value, so it now reads 2 and the count stays 2.
    EXPECT_EQ(r.descriptorForKeyword(fourCharCode("pnam"))->int32Value(), 2);
    EXPECT_FALSE(r.descriptorForKeyword(fourCharCode("none")));
    // Because the replacement kept "pnam" first, "kind" stays at index 2.
    EXPECT_EQ(r.keywordForDescriptorAtIndex(2), fourCharCode("kind"));
    EXPECT_EQ(r.descriptorAtIndex(2)->stringValue(), "x");
    // Beyond the last field the keyword lookup gives 0 rather than failing.
    EXPECT_EQ(r.keywordForDescriptorAtIndex(3), 0u);
    EXPECT_EQ(r.description(), R"({'pnam':2, 'kind':'utxt'("x")})");
    // Keyword lookup on a list gives nothing, as lists carry no keywords.
    EXPECT_FALSE(AEDescriptor::listDescriptor().descriptorForKeyword(fourCharCode("pnam")));
}

TEST(AEDescriptorTest, AppleEventsCarryAttributesAndParameters) {
    // The target is the current process, which the description below prints as psn 0:2.
    const AEDescriptor target = AEDescriptor::withProcessSerialNumber({0, ae::kCurrentProcess});
    // The auto-generate return ID and any-transaction ID read back as -1 and 0.
    AEDescriptor event =
        AEDescriptor::appleEvent(ae::kASAppleScriptSuite, ae::kASSubroutineEvent, target,
                                 ae::kAutoGenerateReturnID, ae::kAnyTransactionID);
    event.setParamDescriptor(AEDescriptor::withString("setOverlay"), ae::keyASSubroutineName);
    event.setParamDescriptor(AEDescriptor::listDescriptor(), ae::keyDirectObject);
    EXPECT_EQ(event.eventClass(), fourCharCode("ascr"));
    EXPECT_EQ(event.eventID(), fourCharCode("psbr"));
    EXPECT_EQ(event.returnID(), -1);
    EXPECT_EQ(event.transactionID(), 0);
    // The target is stored as the address attribute and compares equal to what was passed.
    EXPECT_EQ(event.attributeDescriptorForKeyword(ae::keyAddressAttr), target);
    EXPECT_EQ(event.paramDescriptorForKeyword(ae::keyASSubroutineName)->stringValue(),
              "setOverlay");
    EXPECT_FALSE(event.paramDescriptorForKeyword(fourCharCode("xxxx")));
    // The description lists parameters first and then attributes, each marked with "&".
    EXPECT_EQ(event.description(),
              R"('ascr'\'psbr'{'snam':'utxt'("setOverlay"), '----':[], &'addr':'psn '(0:2), )"
              R"(&'rtid':-1, &'tran':0})");
    // Parameters belong to events only.
    AEDescriptor text = AEDescriptor::withString("x");
    // Setting a parameter on a non-event descriptor is ignored, so the lookup finds nothing.
    text.setParamDescriptor(AEDescriptor::withInt32(1), ae::keyDirectObject);
    EXPECT_FALSE(text.paramDescriptorForKeyword(ae::keyDirectObject));
}

TEST(AEDescriptorTest, DescriptionsQuoteTextAndShowOtherValuesByType) {
    // Double quotes and backslashes inside text are escaped with a backslash in the description.
    EXPECT_EQ(AEDescriptor::withString(R"(say "hi" \ bye)").description(),
              R"('utxt'("say \"hi\" \\ bye"))");
    // A false boolean prints as its type code alone, just as a missing value does below.
    EXPECT_EQ(AEDescriptor::withBoolean(false).description(), "'fals'");
    EXPECT_EQ(AEDescriptor::withDouble(0.5).description(), "'doub'(0.5)");
    EXPECT_EQ(AEDescriptor::withInt64(5).description(), "'comp'(5)");
    EXPECT_EQ(AEDescriptor::withTypeCode(ae::cMissingValue).description(), "'msng'");
    EXPECT_EQ(AEDescriptor::withEnumCode(fourCharCode("SNSe")).description(), "'enum'('SNSe')");
    EXPECT_EQ(AEDescriptor().description(), "'null'()");
    EXPECT_EQ(AEDescriptor::withFileURL(QUrl::fromLocalFile("/a b")).description(),
              R"('furl'("file:///a%20b"))");
    EXPECT_EQ(AEDescriptor::withDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)).description(),
              "'ldt '(1970-01-01T00:00:00Z)");
    // A type with no known printing shows its code and its bytes in hex as data.
    EXPECT_EQ(AEDescriptor::withDescriptorType(fourCharCode("abcd"), "\x01\xff").description(),
              "'abcd'(«data abcd01FF»)");
    // A code with unprintable bytes is printed as hex both in the type and in the data.
    EXPECT_EQ(AEDescriptor::withDescriptorType(0x01020304, {}).description(),
              "'0x01020304'(«data 0x01020304»)");
}

// Replies come from another process and can nest as deep as it likes.
TEST(AEDescriptorTest, DescriptorsOfAnyDepthCopyCompareAndPrint) {
    // Deep enough that recursion over the levels would likely exhaust the stack; the test expects
    // every operation to finish.
    constexpr int depth = 200000;
    // Lists and records in turn around a value, depth levels deep.
    auto nested = [](AEDescriptor value) {
        for (int i = 0; i < depth; ++i) {
            // Even levels are records holding the value under "abcd" and odd levels are lists, so
            // the outermost of the 200000 is a list.
            AEDescriptor container =
                i % 2 ? AEDescriptor::listDescriptor() : AEDescriptor::recordDescriptor();
            if (i % 2)
                container.insertDescriptor(std::move(value), 0);
            else
                container.setDescriptor(std::move(value), fourCharCode("abcd"));
            value = std::move(container);
        }
        return value;
    };
    const AEDescriptor deep = nested(AEDescriptor::withInt32(7));
    AEDescriptor copy = deep;
    EXPECT_TRUE(copy == deep);
    // Assigning over a different value and then copying back checks copy assignment, not only copy
    // construction.
    copy = AEDescriptor::withInt32(1);
    copy = deep;
    EXPECT_TRUE(copy == deep);

    const QString text = deep.description();
    // Each list and record pair adds "[" "]" (2 characters) and "{'abcd':" "}" (9), plus "7":
    // 100000 * 11 + 1 = 1100001.
    EXPECT_EQ(text.size(), depth / 2 * (2 + 9) + 1);
    EXPECT_TRUE(text.startsWith("[{'abcd':[{'abcd':"));
    EXPECT_TRUE(text.contains("[{'abcd':[{'abcd':7}]}]"));
    EXPECT_TRUE(text.endsWith("7" + QString("}]").repeated(depth / 2)));

    // Deep inside, the copies differ in one value.
    AEDescriptor event =
        AEDescriptor::appleEvent(fourCharCode("ascr"), fourCharCode("psbr"), AEDescriptor(), -1, 0);
    event.setParamDescriptor(deep, ae::keyDirectObject);
    const AEDescriptor other = nested(AEDescriptor::withInt32(8));
    EXPECT_FALSE(other == deep);
    AEDescriptor otherEvent = event;
    otherEvent.setParamDescriptor(other, ae::keyDirectObject);
    // Replacing the deep parameter makes the events differ, so event comparison reaches into
    // parameters down to the innermost value.
    EXPECT_FALSE(otherEvent == event);
}

} // namespace
