/*
 * Runs a test action in a forked child that has switched to the other user, and reports success
 * through the child's exit status.
 */
#include "OtherUser.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

bool canActAsOtherUser() {
    return ::geteuid() == 0;
}

bool asOtherUser(const std::function<bool()>& action) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Groups change before the user, because after setuid the child may no longer change them;
        // exit code 2 marks a failed switch.
        if (::setgroups(0, nullptr) != 0 || ::setgid(otherGroup) != 0 || ::setuid(otherUser) != 0)
            ::_exit(2);
        ::_exit(action() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
