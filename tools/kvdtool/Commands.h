#pragma once
#include <string>
#include <vector>

namespace kvdtool {

// Runs one command; returns the process exit status. Unknown commands print the usage hint.
int RunCommand(const std::string& Command, const std::vector<std::string>& Args);

}  // namespace kvdtool
