/*
 * Defines the two logging categories that the header declares, each with its name.
 */
#include "Logging.h"

namespace platform {

Q_LOGGING_CATEGORY(viewModelLog, "Vistrels.ViewModel")
Q_LOGGING_CATEGORY(systemLog, "Vistrels")

} // namespace platform
