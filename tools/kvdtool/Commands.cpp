/*
 * Keeps the name-to-command table that TCommandRegistration objects fill and RunCommand searches.
 * RunCommand returns 2 for an unknown name, and 1 after printing the message when a command
 * throws.
 */
#include "tools/kvdtool/Commands.h"

#include <cstdio>
#include <functional>
#include <map>

#include "platform/Exceptions.h"

namespace kvdtool {

namespace {

// Commands register here as their subsystems arrive.
std::map<std::string, TCommand>& Table() {
    // Built on first use, so registrations running from other files' static initialisers find the
    // table ready, whatever order those initialisers run in.
    static std::map<std::string, TCommand> table;
    return table;
}

}  // namespace

void RegisterCommand(const std::string& Name, TCommand Command) { Table()[Name] = std::move(Command); }

int RunCommand(const std::string& Command, const std::vector<std::string>& Args) {
    auto it = Table().find(Command);
    if (it == Table().end()) {
        std::fprintf(stderr, "kvdtool: unknown command \"%s\" (see kvdtool --help)\n", Command.c_str());
        return 2;
    }
    try {
        return it->second(Args);
    } catch (const kvd::Exception& e) {
        std::fprintf(stderr, "kvdtool: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvdtool: %s\n", e.what());
    }
    return 1;
}

}  // namespace kvdtool
