#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A four-character code: the 32-bit value of four ASCII characters, the first character in the
// most significant byte ('utxt', 'psbr', '----').
using FourCharCode = std::uint32_t;
using DescType = FourCharCode;
using AEKeyword = FourCharCode;
using AEEventClass = FourCharCode;
using AEEventID = FourCharCode;

consteval FourCharCode fourCharCode(const char (&code)[5]) {
    return (FourCharCode(std::uint8_t(code[0])) << 24) |
           (FourCharCode(std::uint8_t(code[1])) << 16) |
           (FourCharCode(std::uint8_t(code[2])) << 8) | FourCharCode(std::uint8_t(code[3]));
}

// The four characters of a code ("utxt"); a code with a byte outside printable ASCII is written
// as 0x followed by eight hexadecimal digits.
QString fourCharCodeText(FourCharCode code);

namespace ae {
// Descriptor types.
inline constexpr DescType typeNull = fourCharCode("null");
inline constexpr DescType typeUnicodeText = fourCharCode("utxt");
inline constexpr DescType typeUTF8Text = fourCharCode("utf8");
inline constexpr DescType typeBoolean = fourCharCode("bool");
inline constexpr DescType typeTrue = fourCharCode("true");
inline constexpr DescType typeFalse = fourCharCode("fals");
inline constexpr DescType typeSInt32 = fourCharCode("long");
inline constexpr DescType typeSInt64 = fourCharCode("comp");
inline constexpr DescType typeIEEE64BitFloatingPoint = fourCharCode("doub");
inline constexpr DescType typeLongDateTime = fourCharCode("ldt ");
inline constexpr DescType typeFileURL = fourCharCode("furl");
inline constexpr DescType typeType = fourCharCode("type");
inline constexpr DescType typeEnumerated = fourCharCode("enum");
inline constexpr DescType typeKeyword = fourCharCode("keyw");
inline constexpr DescType typeProcessSerialNumber = fourCharCode("psn ");
inline constexpr DescType typeAEList = fourCharCode("list");
inline constexpr DescType typeAERecord = fourCharCode("reco");
inline constexpr DescType typeAppleEvent = fourCharCode("aevt");

// Keywords of Apple event parameters and attributes.
inline constexpr AEKeyword keyDirectObject = fourCharCode("----");
inline constexpr AEKeyword keyASSubroutineName = fourCharCode("snam");
inline constexpr AEKeyword keyEventClassAttr = fourCharCode("evcl");
inline constexpr AEKeyword keyEventIDAttr = fourCharCode("evid");
inline constexpr AEKeyword keyAddressAttr = fourCharCode("addr");
inline constexpr AEKeyword keyReturnIDAttr = fourCharCode("rtid");
inline constexpr AEKeyword keyTransactionIDAttr = fourCharCode("tran");

// The AppleScript suite and its subroutine-call event.
inline constexpr AEEventClass kASAppleScriptSuite = fourCharCode("ascr");
inline constexpr AEEventID kASSubroutineEvent = fourCharCode("psbr");
// AppleScript's missing value, held by a type descriptor.
inline constexpr FourCharCode cMissingValue = fourCharCode("msng");

inline constexpr std::int16_t kAutoGenerateReturnID = -1;
inline constexpr std::int32_t kAnyTransactionID = 0;
// The low word of the process serial number that names the calling process itself.
inline constexpr std::uint32_t kCurrentProcess = 2;
} // namespace ae

struct ProcessSerialNumber {
    std::uint32_t highLongOfPSN = 0;
    std::uint32_t lowLongOfPSN = 0;
    friend bool operator==(const ProcessSerialNumber&, const ProcessSerialNumber&) = default;
};

// An Apple event descriptor: a value with a four-character type. Scalars hold their bytes (text as
// UTF-16 or UTF-8, numbers in this machine's byte order, dates as seconds since 1904-01-01 UTC,
// file URLs as their URL text); lists hold descriptors at positions 1 to n; records hold
// descriptors under keywords; Apple events hold parameters under keywords and their class, ID,
// target, return ID and transaction ID as attributes.
//
// The value accessors first coerce the descriptor to the type they read, as the Apple Event
// Manager's built-in coercions do:
//   - text ('utxt', 'utf8') coerces to either text type; integers and reals coerce to text
//     ("12", "0.5"), text to an integer or real when it is written exactly as numbers are
//     ("-12", "0.5", "1e-05"; not " 12 ", "+5", "1e3", "inf" or "nan");
//   - 'long', 'comp' and 'doub' coerce to one another when the value fits (a real only when it
//     is whole);
//   - 'bool', 'true', 'fals' and the enumerated codes 'true'/'fals' coerce to one another;
//     numbers are never booleans, booleans never numbers;
//   - 'type', 'enum' and 'keyw' coerce to one another;
//   - dates, file URLs, process serial numbers, null, lists, records and events coerce to
//     nothing but their own type.
// An accessor whose coercion fails gives nothing (optional results) or zero/false.
class AEDescriptor {
public:
    // The null descriptor: type 'null', no data. Also what a descriptor made with no
    // arguments is.
    AEDescriptor();
    static AEDescriptor nullDescriptor() { return {}; }

    // Copying, comparing, printing and destroying walk the tree without recursion, so a reply
    // nested to any depth cannot exhaust the stack.
    AEDescriptor(const AEDescriptor& other);
    AEDescriptor(AEDescriptor&& other) noexcept = default;
    AEDescriptor& operator=(const AEDescriptor& other);
    AEDescriptor& operator=(AEDescriptor&& other) noexcept = default;
    ~AEDescriptor();

    // A descriptor of any type holding the given bytes as they are.
    static AEDescriptor withDescriptorType(DescType type, QByteArray data);
    static AEDescriptor withString(const QString& string); // 'utxt'
    static AEDescriptor withBoolean(bool value);           // 'bool'
    static AEDescriptor withInt32(std::int32_t value);     // 'long'
    static AEDescriptor withInt64(std::int64_t value);     // 'comp'
    static AEDescriptor withDouble(double value);          // 'doub'
    // 'ldt ': whole seconds; a fraction of a second is dropped (rounded down).
    static AEDescriptor withDate(const QDateTime& date);
    static AEDescriptor withFileURL(const QUrl& url);                     // 'furl'
    static AEDescriptor withTypeCode(FourCharCode code);                  // 'type'
    static AEDescriptor withEnumCode(FourCharCode code);                  // 'enum'
    static AEDescriptor withProcessSerialNumber(ProcessSerialNumber psn); // 'psn '
    static AEDescriptor listDescriptor();
    static AEDescriptor recordDescriptor();
    static AEDescriptor appleEvent(AEEventClass eventClass, AEEventID eventID,
                                   const AEDescriptor& target, std::int16_t returnID,
                                   std::int32_t transactionID);

    DescType descriptorType() const { return type_; }
    // The bytes of a scalar; empty for lists, records and events.
    const QByteArray& data() const { return data_; }
    bool isList() const { return type_ == ae::typeAEList; }
    bool isRecord() const { return type_ == ae::typeAERecord; }
    bool isAppleEvent() const { return type_ == ae::typeAppleEvent; }

    // The descriptor coerced to another type, or nothing when no coercion applies.
    std::optional<AEDescriptor> coerceToDescriptorType(DescType type) const;

    std::optional<QString> stringValue() const;
    bool booleanValue() const;
    std::int32_t int32Value() const;
    std::int64_t int64Value() const;
    double doubleValue() const;
    std::optional<QDateTime> dateValue() const;
    std::optional<QUrl> fileURLValue() const;
    FourCharCode typeCodeValue() const;
    FourCharCode enumCodeValue() const;
    std::optional<ProcessSerialNumber> processSerialNumberValue() const;

    // Lists and records: the number of items (fields), 0 for anything else.
    int numberOfItems() const;
    // The item at a position from 1 to numberOfItems(), of a list or (by field order) a record;
    // nothing for any other position or descriptor.
    std::optional<AEDescriptor> descriptorAtIndex(int index) const;
    // Lists: inserts at a position from 1 to numberOfItems() + 1; 0 appends at the end. Other
    // positions and other descriptors are left unchanged.
    void insertDescriptor(AEDescriptor descriptor, int index);
    void removeDescriptorAtIndex(int index);

    // Records: the field under a keyword; setting replaces a field of that keyword in place or
    // adds it at the end.
    std::optional<AEDescriptor> descriptorForKeyword(AEKeyword keyword) const;
    void setDescriptor(AEDescriptor descriptor, AEKeyword keyword);
    // The keyword of a record's field at a position from 1; 0 when there is none.
    AEKeyword keywordForDescriptorAtIndex(int index) const;

    // Apple events.
    AEEventClass eventClass() const;
    AEEventID eventID() const;
    std::int16_t returnID() const;
    std::int32_t transactionID() const;
    std::optional<AEDescriptor> paramDescriptorForKeyword(AEKeyword keyword) const;
    void setParamDescriptor(AEDescriptor descriptor, AEKeyword keyword);
    std::optional<AEDescriptor> attributeDescriptorForKeyword(AEKeyword keyword) const;
    void setAttributeDescriptor(AEDescriptor descriptor, AEKeyword keyword);

    // A readable text in the style of the Apple Event Manager's printer:
    // 'utxt'("text"), 12, 'doub'(0.5), 'true', 'msng', [1, 2], {'abcd':1},
    // 'ascr'\'psbr'{'snam':'utxt'("x"), '----':[], &'addr':'psn '(0:2), &'rtid':-1, ...}.
    QString description() const;

    friend bool operator==(const AEDescriptor& a, const AEDescriptor& b);

private:
    explicit AEDescriptor(DescType type, QByteArray data = {});
    bool hasChildren() const { return !items_.empty() || !fields_.empty() || !attributes_.empty(); }
    // The text of a descriptor without children; containers are printed by description().
    QString scalarDescription() const;

    DescType type_;
    QByteArray data_;
    std::vector<AEDescriptor> items_;                            // list items
    std::vector<std::pair<AEKeyword, AEDescriptor>> fields_;     // record fields, event params
    std::vector<std::pair<AEKeyword, AEDescriptor>> attributes_; // event attributes
};

} // namespace platform
