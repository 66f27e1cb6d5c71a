#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kvdtool {

// A command gets the arguments after its name and returns the process exit status.
using TCommand = std::function<int(const std::vector<std::string>&)>;

// Adds a command to the table RunCommand looks in. Each subsystem's commands register themselves from
// their own source file with a static TCommandRegistration.
void RegisterCommand(const std::string& Name, TCommand Command);

struct TCommandRegistration {
    TCommandRegistration(const std::string& Name, TCommand Command) {
        RegisterCommand(Name, std::move(Command));
    }
};

// Runs one command; returns the process exit status. Unknown commands print the usage hint.
int RunCommand(const std::string& Command, const std::vector<std::string>& Args);

}  // namespace kvdtool
