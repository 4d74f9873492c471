#pragma once
// A hook run after every statement that succeeded, on any connection of the
// process. Fault-injection tests set it to stop the process between two
// statements and prove that a posting is all-or-nothing; the program never does.
#include <functional>

namespace fd {

void setStatementHook(std::function<void()> hook);

} // namespace fd
