/*
 * Builds the descriptors the bridge sends: the missing value, list descriptors, lists of texts,
 * file URLs or paths, and integers narrowed to 32 bits. Each typed list builder wraps its items
 * first and then hands them to listDescriptor.
 */
#include "AppleEventDescriptorRepresentable.h"

#include <algorithm>
#include <limits>

namespace captureone {

using platform::AEDescriptor;

AEDescriptor missingValue() {
    return AEDescriptor::withTypeCode(platform::ae::cMissingValue);
}

AEDescriptor listDescriptor(const std::vector<AEDescriptor>& list) {
    AEDescriptor result = AEDescriptor::listDescriptor();
    // List positions start at 1, so element i goes to i + 1: three descriptors land at 1, 2 and 3.
    for (std::size_t i = 0; i < list.size(); ++i)
        result.insertDescriptor(list[i], int(i) + 1);
    return result;
}

AEDescriptor stringListDescriptor(const std::vector<QString>& strings) {
    std::vector<AEDescriptor> list;
    list.reserve(strings.size());
    for (const QString& string : strings)
        list.push_back(AEDescriptor::withString(string));
    return listDescriptor(list);
}

AEDescriptor fileListDescriptor(const std::vector<QUrl>& urls) {
    std::vector<AEDescriptor> list;
    list.reserve(urls.size());
    for (const QUrl& url : urls)
        list.push_back(AEDescriptor::withFileURL(url));
    return listDescriptor(list);
}

AEDescriptor pathListDescriptor(const std::vector<QUrl>& urls) {
    std::vector<AEDescriptor> list;
    list.reserve(urls.size());
    for (const QUrl& url : urls)
        list.push_back(AEDescriptor::withString(url.isLocalFile() ? url.toLocalFile()
                                                                  : url.path(QUrl::FullyDecoded)));
    return listDescriptor(list);
}

AEDescriptor DescriptorRepresentation<std::int64_t>::descriptor(std::int64_t value) {
    // Clamps before narrowing: 5000000000 is sent as 2147483647 and -5000000000 as -2147483648.
    return AEDescriptor::withInt32(
        std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max())));
}

} // namespace captureone
