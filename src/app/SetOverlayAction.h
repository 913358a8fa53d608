#pragma once

class QWidget;

namespace overlay {
class OverlayGen;
}

namespace vistrels {

// Hands the overlay to the running Capture One: renders it to PNG, writes it to the user's
// temporary folder under the overlay's description ("overlay_16x9_4x3.png", replacing the file
// of that name) and has Capture One use that file as its overlay. With no Capture One running it
// writes nothing and says nothing. A failure is printed to standard output and shown in an
// alert; the steps after it do not run.
void setOverlayAction(const overlay::OverlayGen& overlay, QWidget* parent);

} // namespace vistrels
