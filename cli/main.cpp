// tower2pad-cli: the converter without a window.
#include <cstdio>
#include <cstring>

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: tower2pad-cli COMMAND [ARGS]\n"
        "Rearranges Radimpex Tower support-reaction tables for Pad Expert.\n"
        "\n"
        "  --help    show this text\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    PrintUsage(stderr);
    return 2;
}
