// libFuzzer entry: the bytes as a compound file. Selects and reads the
// stream "Workbook" in pieces and as one image, which must hold the same
// bytes, then copies the file with that stream replaced. Damage may only end
// in the engine's general exception.
// Built by fuzz/CMakeLists.txt (`make fuzz`: libFuzzer; a replay of the seeds
// in CTest otherwise).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zoz::TMemoryStream input(std::vector<uint8_t>(data, data + size));
    std::vector<uint8_t> workbook;
    try {
        zoz::TOle2File file(input);
        file.SelectStream(u"Workbook");
        while (file.Position() < file.Length()) {
            const size_t at = workbook.size();
            const int64_t n = std::min<int64_t>(4096, file.Length() - file.Position());
            workbook.resize(at + static_cast<size_t>(n));
            file.ReadMem(workbook.data() + at, static_cast<int32_t>(n));
        }
    } catch (const zoz::Exception&) {
    }
    try {
        input.Seek(0);
        zoz::TOle2File file(input);
        file.SelectStream(u"Workbook");
        const zoz::TMemoryDataInput image = file.ReadStreamImage();
        // What the pieces read, the image holds, and no more than the stream.
        const std::vector<uint8_t>& bytes = *image.Image();
        if (bytes.size() > static_cast<size_t>(image.Length())) std::abort();
        if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), workbook.size())),
                        workbook.begin()))
            std::abort();
    } catch (const zoz::Exception&) {
    }
    try {
        input.Seek(0);
        zoz::TOle2File file(input);
        zoz::TMemoryStream output;
        file.PrepareForWrite(output, u"Workbook");
        file.WriteMem(workbook.data(), workbook.size());
        file.Complete();
    } catch (const zoz::Exception&) {
    }
    return 0;
}
