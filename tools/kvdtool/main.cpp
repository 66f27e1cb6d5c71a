// kvdtool: the viewer's document work without a window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/kvdtool/Commands.h"

namespace {

// Help text for every command and option; main writes it to stderr when no arguments are given and
// to stdout when help is asked for.
const char* kUsage =
    "Usage: kvdtool COMMAND [ARGS...]\n"
    "\n"
    "Commands:\n"
    "  dump FILE [--password P] [--secure] [--rvf-options NAME,...]  print the document as JSON\n"
    "  text FILE [--password P] [--secure] [--markers]                print the document's plain text\n"
    "                                                                 (--markers: list markers too)\n"
    "  convert IN OUT [--text|--binary] [--password P] [--secure]     read and write again as RVF\n"
    "  insert TARGET SOURCE OUT [--at ITEM] [--map]                   SOURCE inserted into TARGET, styles\n"
    "                                                                 merged (--map: mapped), written to OUT\n"
    "  form-data FILE [--password P] [--secure]                       the controls' values as JSON\n"
    "  fill IN DATA.json OUT [--password P] [--secure]                controls filled in from a JSON object\n"
    "       [--out-password Q]                                        of names and values, written to OUT\n"
    "  pack IN OUT [--mode N] [--password P]                          write a compressed container\n"
    "  unpack IN OUT [--password P]                                   extract a container's content\n"
    "  probe FILE                                                     is it a container, is it protected\n"
    "  render FILE OUT.pdf [--from A --to B --copies N --collate]     print to PDF (A4, 600 dpi)\n"
    "  render FILE OUT.png --page N [--dpi D]                         draw one printed page into a PNG\n"
    "  render FILE OUT.png [--width W]                                draw the formatted document into a PNG\n"
    "    (PDF and --page: [--header TEXT] [--footer TEXT] on every page; {page}, {pages}, {file} filled in)\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "Errors go to standard error and the exit status is non-zero.\n";

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], the program name, so a bare "kvdtool" (argc 1) gives an empty vector.
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no command at all, the usage goes to standard error and the exit status is 2, marking a
    // misuse rather than a request for help.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Help and version are checked only in the first position, so "kvdtool dump --help" is passed
    // on to the command unchanged.
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        // KVD_VERSION is not defined here; it comes from the included header or the build, and %s
        // needs it to be a C string.
        std::printf("kvdtool %s\n", KVD_VERSION);
        return 0;
    }
    // Copied, not referenced, because the erase below shifts the elements. For example, "kvdtool
    // text a.rvf --markers" gives command "text" and args {"a.rvf", "--markers"}.
    const std::string command = args[0];
    args.erase(args.begin());
    // The command's return value becomes the process exit status.
    return kvdtool::RunCommand(command, args);
}
