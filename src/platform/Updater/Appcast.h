#pragma once

#include <platform/Foundation/Error.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <compare>
#include <optional>
#include <vector>

namespace platform {

// The XML namespace of the update attributes and elements of an appcast.
inline constexpr const char* appcastNamespace =
    "http://www.andymatuschak.org/xml-namespaces/sparkle";

// Orders version texts as appcasts compare them: the texts split into runs of digits, runs of
// other characters and the dots between them; digit runs compare as numbers of any length,
// other runs as text. "1.10" > "1.9", "1.0" == "1.0.0", and a release is newer than its
// pre-releases ("1.0" > "1.0b2").
std::strong_ordering compareVersions(const QString& lhs, const QString& rhs);

// One release of an appcast.
struct AppcastItem {
    QString title;
    // The machine version compared with the program's build version, and the version shown to
    // people (the machine version when the feed gives none).
    QString version;
    QString shortVersion;
    std::optional<QUrl> releaseNotesLink;
    // The item's web page, and the file of its enclosure.
    std::optional<QUrl> link;
    std::optional<QUrl> enclosureURL;
    // Read but not used: there is no such requirement on Linux.
    QString minimumSystemVersion;

    QString displayVersion() const { return shortVersion.isEmpty() ? version : shortVersion; }
    // Where the user gets this release: its web page, else its enclosure.
    std::optional<QUrl> downloadPage() const { return link ? link : enclosureURL; }
};

// A feed that does not read as an RSS 2.0 appcast.
class AppcastError : public Error {
public:
    explicit AppcastError(QString reason) : reason_(std::move(reason)) {}
    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override { return reason_; }

private:
    QString reason_;
};

// An RSS 2.0 update feed.
struct Appcast {
    QString title;
    // Items with a version, in the feed's order.
    std::vector<AppcastItem> items;

    // Throws AppcastError for text that is not XML, a root that is not <rss> with a <channel>,
    // or a channel whose items all lack a version. A channel without items is an empty feed.
    static Appcast parse(const QByteArray& xml);

    // The item with the highest version (the first of equals), or none for an empty feed.
    std::optional<AppcastItem> newestItem() const;
};

} // namespace platform
