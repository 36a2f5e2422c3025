// Whether another process holds a device node open: the compositor reads a
// new input device only from the moment it opened it, so events written
// before are lost.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace guest {

// True when a process other than this one has NODE open. With ONLY_PID, that
// process alone is looked at. Processes whose descriptors this user may not
// read are passed over.
bool openedElsewhere(const std::string& node, std::optional<pid_t> only_pid);

}  // namespace guest
