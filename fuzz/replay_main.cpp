// Runs a fuzz entry over files instead of generated input: every argument
// is a file, or a folder whose files (recursively) are each one input. This
// keeps the entries built and lets a crash found by the fuzzer be replayed
// with an ordinary build. Exits 0 when every input ran through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool ok = true;
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) ok = RunFile(entry.path()) && ok, ++count;
        } else {
            ok = RunFile(arg) && ok;
            ++count;
        }
    }
    std::printf("%zu inputs\n", count);
    return ok && count > 0 ? 0 : 1;
}
