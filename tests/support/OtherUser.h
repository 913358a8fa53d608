#pragma once

#include <functional>
#include <sys/types.h>

namespace testsupport {

// The local user that tests act as when they need a second one: nobody.
inline constexpr uid_t otherUser = 65534;
inline constexpr gid_t otherGroup = 65534;

// Whether this process may act as another user (it runs as root).
bool canActAsOtherUser();

// Runs `action` in a forked child that has become otherUser, and gives whether it succeeded.
// The child of a threaded process may only make async-signal-safe calls (mkdir, symlink, …).
bool asOtherUser(const std::function<bool()>& action);

} // namespace testsupport
