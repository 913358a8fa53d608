#pragma once

#include <app/ViewModel.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>

#include <QUuid>

#include <memory>
#include <vector>

namespace testsupport {

// The documents that the save loop writes, in two versions each, the same in every process
// (frame lines get fixed ids).
inline overlay::AspectRatio saveLoopFrameLine(int index, double w, double h, double weight,
                                              overlay::GridType rows, overlay::GridType columns) {
    overlay::AspectRatio line(w, h, pictor::Color(1, 0.2, 0, 1), pictor::Color(0, 0, 1, 0.2),
                              weight, rows, columns, std::nullopt);
    line.id = QUuid(uint(index + 1), 0x5a5a, 0xa5a5, 1, 2, 3, 4, 5, 6, 7, 8);
    line.clearParent = false;
    return line;
}

// A document of some hundred frame lines: a property list of tens of kilobytes.
inline std::unique_ptr<vistrels::ViewModel> saveLoopDocument(int version) {
    auto document = std::make_unique<vistrels::ViewModel>();
    document->overlay().setSize(pictor::Size(300, 200 + version, 0));
    std::vector<overlay::AspectRatio> ratios;
    for (int i = 0; i < 400; ++i)
        ratios.push_back(saveLoopFrameLine(i, 1 + i % 7, 1 + i % 5, 1 + version,
                                           overlay::GridType::none(), overlay::GridType::none()));
    document->overlay().setRatios(std::move(ratios));
    return document;
}

// A picture whose fine, translucent grid changes almost every row: about a megabyte of PNG,
// with a description small enough for the file system's extended attribute.
inline std::unique_ptr<vistrels::ViewModel> saveLoopPicture(int version) {
    auto document = std::make_unique<vistrels::ViewModel>();
    document->overlay().setSize(pictor::Size(1000 + version, 700, 0));
    document->overlay().setRatios({saveLoopFrameLine(
        0, 3, 2, 1.5, overlay::GridType::pixels(3 + version), overlay::GridType::pixels(5))});
    return document;
}

} // namespace testsupport
