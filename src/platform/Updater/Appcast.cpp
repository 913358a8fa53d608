/*
 * Orders version texts part by part and reads an RSS 2.0 appcast from bytes with QXmlStreamReader.
 * partsOf splits a version into number, period and text runs. compareVersions walks the parts both
 * versions have, then lets remainder weigh whatever tail the longer one has left. parse reads the
 * rss root, its first channel and each item through readItem, keeps only items with a version, and
 * reads to the end so that XML errors surface before the structural checks throw AppcastError.
 * newestItem picks among the kept items with compareVersions.
 */
#include "Appcast.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace platform {

namespace {

enum class PartType { number, period, text };

struct Part {
    PartType type;
    QStringView text;
};

// Whitespace counts as a period, so "1 2" splits into the same kinds of parts as "1.2".
PartType typeOf(QChar c) {
    if (c.isDigit())
        return PartType::number;
    if (c == u'.' || c.isSpace())
        return PartType::period;
    return PartType::text;
}

// Example: "1.10b2" gives number "1", period ".", number "10", text "b", number "2". The text is
// trimmed first, so leading and trailing spaces make no parts; "1..2" gives two period parts in a
// row.
std::vector<Part> partsOf(QStringView version) {
    std::vector<Part> parts;
    const QStringView text = version.trimmed();
    qsizetype i = 0;
    while (i < text.size()) {
        const PartType type = typeOf(text[i]);
        qsizetype end = i + 1;
        // Every dot is a part of its own; digits and other characters run on.
        if (type != PartType::period)
            while (end < text.size() && typeOf(text[end]) == type)
                ++end;
        parts.push_back({type, text.mid(i, end - i)});
        i = end;
    }
    return parts;
}

// Leading zeros are dropped, but the last digit is kept, so "007" equals "7" and "0" stays "0".
// After that a longer digit run is the larger number, and runs of equal length compare as text,
// which for digits matches numeric order; no run is ever converted, so no length overflows.
// Example: "010" against "9" becomes "10" against "9", and length 2 beats 1.
std::strong_ordering compareNumbers(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

bool isZero(QStringView number) {
    for (QChar c : number)
        if (c != u'0')
            return false;
    return true;
}

// How the rest of the longer version weighs against nothing: dots and zeros weigh nothing, a
// first text part marks a pre-release, a first non-zero number a later release.
std::strong_ordering remainder(const std::vector<Part>& parts, std::size_t from) {
    // Example: "1.0b2" against "1.0" leaves the parts "b", "2" on the left; the text "b" comes
    // first, so the left is less. "1.0.0" against "1.0" leaves a period and a zero, so the two are
    // equal.
    for (std::size_t i = from; i < parts.size(); ++i) {
        switch (parts[i].type) {
        case PartType::period:
            continue;
        case PartType::number:
            if (isZero(parts[i].text))
                continue;
            return std::strong_ordering::greater;
        case PartType::text:
            return std::strong_ordering::less;
        }
    }
    return std::strong_ordering::equal;
}

} // namespace

std::strong_ordering compareVersions(const QString& lhs, const QString& rhs) {
    const std::vector<Part> left = partsOf(lhs);
    const std::vector<Part> right = partsOf(rhs);
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const Part& l = left[i];
        const Part& r = right[i];
        // Two periods are always equal; two text runs compare by UTF-16 code units,
        // case-sensitively.
        if (l.type == r.type) {
            std::strong_ordering order = std::strong_ordering::equal;
            if (l.type == PartType::number)
                order = compareNumbers(l.text, r.text);
            else if (l.type == PartType::text)
                order = l.text.compare(r.text) <=> 0;
            if (order != 0)
                return order;
            continue;
        }
        // A number beats text and a dot; a dot beats text ("1.1" is newer than "1a").
        if (l.type == PartType::number)
            return std::strong_ordering::greater;
        if (r.type == PartType::number)
            return std::strong_ordering::less;
        // Neither part is a number and their types differ, so one is a period and the other text.
        return l.type == PartType::period ? std::strong_ordering::greater
                                          : std::strong_ordering::less;
    }
    if (left.size() > common)
        return remainder(left, common);
    // remainder weighs the right tail against nothing, so its order is reversed to read as left
    // against right.
    if (right.size() > common)
        return 0 <=> remainder(right, common);
    return std::strong_ordering::equal;
}

std::optional<QString> AppcastError::errorDescription() const {
    return QCoreApplication::translate("Appcast", "The update feed is malformed.");
}

namespace {

bool isUpdateElement(const QXmlStreamReader& xml, QStringView name) {
    return xml.namespaceUri() == QLatin1String(appcastNamespace) && xml.name() == name;
}

bool isRSSElement(const QXmlStreamReader& xml, QStringView name) {
    return xml.namespaceUri().isEmpty() && xml.name() == name;
}

// Only web addresses: a feed must not make the program open local files or other handlers.
std::optional<QUrl> webAddress(const QString& text) {
    // StrictMode rejects malformed text, and a hostless URL such as "http:foo" is refused; the
    // scheme is lowercased first, so "HTTPS" is accepted.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    return url;
}

// Called with the reader on an <item> start tag; the loop consumes the item's children up to its
// end tag. Unknown elements are skipped whole, a repeated element overwrites the earlier one, and
// an address that is not a web address leaves its field empty rather than failing the item.
AppcastItem readItem(QXmlStreamReader& xml) {
    AppcastItem item;
    QString elementVersion, elementShortVersion;
    while (xml.readNextStartElement()) {
        if (isRSSElement(xml, u"title")) {
            item.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isRSSElement(xml, u"link")) {
            item.link = webAddress(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (isRSSElement(xml, u"enclosure")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // The url attribute has no namespace, while the version attributes are looked up in
            // the appcast namespace.
            item.enclosureURL = webAddress(attributes.value(QStringLiteral("url")).toString());
            const QString ns = QLatin1String(appcastNamespace);
            item.version = attributes.value(ns, QStringLiteral("version")).toString().trimmed();
            item.shortVersion =
                attributes.value(ns, QStringLiteral("shortVersionString")).toString().trimmed();
            xml.skipCurrentElement();
        } else if (isUpdateElement(xml, u"releaseNotesLink")) {
            item.releaseNotesLink =
                webAddress(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (isUpdateElement(xml, u"version")) {
            elementVersion = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isUpdateElement(xml, u"shortVersionString")) {
            elementShortVersion =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isUpdateElement(xml, u"minimumSystemVersion")) {
            item.minimumSystemVersion =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    // The item's own elements win over the enclosure's attributes.
    if (!elementVersion.isEmpty())
        item.version = elementVersion;
    if (!elementShortVersion.isEmpty())
        item.shortVersion = elementShortVersion;
    return item;
}

} // namespace

// Throws AppcastError for every failure; on success the items keep the feed's order.
Appcast Appcast::parse(const QByteArray& bytes) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("Appcast", text); };
    QXmlStreamReader xml(bytes);
    Appcast appcast;
    bool sawChannel = false;
    int itemsWithoutVersion = 0;

    // When no start element is found at all, nothing is read here and the document falls through
    // to the error and channel checks below.
    if (xml.readNextStartElement()) {
        if (!isRSSElement(xml, u"rss"))
            throw AppcastError(
                tr("Its root element is <%1>, not <rss>.").arg(xml.qualifiedName().toString()));
        while (xml.readNextStartElement()) {
            // Only the first channel is read; later channels and every other child of <rss> are
            // skipped whole.
            if (!isRSSElement(xml, u"channel") || sawChannel) {
                xml.skipCurrentElement();
                continue;
            }
            sawChannel = true;
            while (xml.readNextStartElement()) {
                if (isRSSElement(xml, u"title")) {
                    appcast.title =
                        xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                } else if (isRSSElement(xml, u"item")) {
                    AppcastItem item = readItem(xml);
                    // Items without a version are dropped, but counted for the check after the
                    // loop.
                    if (item.version.isEmpty())
                        ++itemsWithoutVersion;
                    else
                        appcast.items.push_back(std::move(item));
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
    }
    // Read to the end, so that a cut-off or broken document is found out.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        throw AppcastError(tr("XML error at line %1, column %2: %3")
                               .arg(xml.lineNumber())
                               .arg(xml.columnNumber())
                               .arg(xml.errorString()));
    if (!sawChannel)
        throw AppcastError(tr("It has no <channel>."));
    // A channel with no items at all parses as an empty feed; only a channel whose items all
    // lacked a version fails.
    if (appcast.items.empty() && itemsWithoutVersion > 0)
        throw AppcastError(tr("None of its items carries a version."));
    return appcast;
}

// Only a strictly greater version replaces the current pick, so the first of equal versions wins;
// the item is returned as a copy.
std::optional<AppcastItem> Appcast::newestItem() const {
    const AppcastItem* newest = nullptr;
    for (const AppcastItem& item : items)
        if (!newest || compareVersions(item.version, newest->version) > 0)
            newest = &item;
    if (!newest)
        return std::nullopt;
    return *newest;
}

} // namespace platform
