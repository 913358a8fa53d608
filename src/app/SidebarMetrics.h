#pragma once

// Sizes shared by the editor window's sidebar and the views in it, in pixels.
namespace vistrels {

// The height of the sidebar's bars: the inspector's tab bar and the frame-line list's add and
// remove bar.
inline constexpr int barHeight = 28;

// The sidebar's width when a window opens, and the least it can be dragged to.
inline constexpr int sidebarWidth = 256;

} // namespace vistrels
