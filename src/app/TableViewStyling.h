#pragma once

class QAbstractItemView;

namespace vistrels {

// From now on, for the whole process: every table and tree view draws no background of its
// own, and neither does a scroll area around it, so whatever lies behind shows through. Applied
// to each such view when it enters (or leaves) a window or is shown. Calling it again changes
// nothing.
void installTableViewStyling();

// The styling of one view, as installTableViewStyling() applies it.
void clearTableBackground(QAbstractItemView* table);

} // namespace vistrels
