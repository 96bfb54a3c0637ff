// Files of the tests: where the fixtures and the sources are, reading and
// writing whole files, unique names in the temporary folder, and test names
// made from fixture names.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fixture below tests/data.
inline std::string DataPath(const std::string& relative) { return std::string(TEST_DATA_DIR) + "/" + relative; }

// A file of the source tree, named from its top ("tools/make-template.py").
inline std::string SourcePath(const std::string& relative) {
    return std::string(TEST_DATA_DIR) + "/../../" + relative;
}

// The whole content of a file; a file that cannot be opened fails the test
// and reads empty.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the content of a file; a failed write fails the test.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A file name in the temporary folder, unique to this process and call.
inline std::string TempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    return (dir / ("tower2pad-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + stem))
        .string();
}

// A fixture's name as a test name: every character but letters and digits
// becomes an underscore, and a name that starts with a digit gets "file_"
// in front (CTest reads such a last part as something else).
inline std::string TestNameOf(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.insert(0, "file_");
    return name;
}

// The names of the files below tests/data/folder with the extension
// (".xls"), sorted.
inline std::vector<std::string> FixtureFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(folder)))
        if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The workbooks of the corpus folders, each as "FOLDER/NAME.xls", sorted
// within each folder; the big workbooks of perf/ only when asked for.
inline std::vector<std::string> CorpusWorkbooks(bool withPerf) {
    std::vector<std::string> files;
    for (const char* folder : {"excel", "formulas", "objects", "perf", "poi", "writers"}) {
        if (!withPerf && std::string_view(folder) == "perf") continue;
        for (const std::string& name : FixtureFiles(std::string("corpus/") + folder, ".xls"))
            files.push_back(std::string(folder) + "/" + name);
    }
    return files;
}

// Names the cases of a test over fixture names (const char* or std::string
// parameters) by TestNameOf.
struct TFixtureTestName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& info) const {
        return TestNameOf(std::string(info.param));
    }
};

// Names the cases of a test over fixture paths by the file name without its
// folder and extension.
struct TFixtureStemName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& info) const {
        return TestNameOf(std::filesystem::path(info.param).stem().string());
    }
};

// The corpus workbooks that hold pictures, comments or charts.
inline const std::vector<const char*> kObjectWorkbooks = {
    "corpus/objects/objects-libreoffice.xls",          "corpus/objects/objects-libreoffice-gnumeric.xls",
    "corpus/objects/objects-writeexcel.xls",           "corpus/objects/objects-writeexcel-gnumeric.xls",
    "corpus/objects/objects-writeexcel-libreoffice.xls", "corpus/excel/Chart1.xls",
    "corpus/excel/Chart4.xls"};

}  // namespace testsupport
