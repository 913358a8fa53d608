/*
 * Gives the outline view's resource bundle, looked up by module name.
 */
#include "OutlineView.h"

#include <platform/Foundation/Bundle.h>

namespace outline {

const platform::Bundle& outlineBundle() {
    return platform::Bundle::module(QStringLiteral("Dendrolist_OutlineView"));
}

} // namespace outline
