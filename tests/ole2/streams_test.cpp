// The seekable byte streams under the container: memory and files.
#include <gtest/gtest.h>

#include <filesystem>

#include "Ole2TestUtil.h"
#include "TestFiles.h"
#include "zozUStreams.h"

using namespace zoz;
using testsupport::TempPath;

namespace {

// The same behaviour is asked of both kinds of stream.
void CheckReadWriteSeek(TStream& s) {
    ASSERT_EQ(s.Size(), 0u);
    const uint8_t abc[] = {'a', 'b', 'c', 'd', 'e'};
    s.Write(abc, 5);
    EXPECT_EQ(s.Position(), 5u);
    EXPECT_EQ(s.Size(), 5u);

    // A read right after a write, from a moved position.
    s.Seek(1);
    uint8_t got[8] = {};
    EXPECT_EQ(s.Read(got, 2), 2u);
    EXPECT_EQ(got[0], 'b');
    EXPECT_EQ(got[1], 'c');
    // A write right after a read lands at the position the read left.
    const uint8_t x = 'X';
    s.Write(&x, 1);
    s.Seek(0);
    EXPECT_EQ(s.Read(got, 8), 5u) << "a read past the end returns what there was";
    EXPECT_EQ(std::string(got, got + 5), "abcXe");
    EXPECT_EQ(s.Position(), 5u);
    EXPECT_EQ(s.Read(got, 1), 0u);

    // Writing past the end grows the stream and fills the gap with zeros.
    s.Seek(8);
    s.Write(abc, 2);
    EXPECT_EQ(s.Size(), 10u);
    s.Seek(4);
    uint8_t tail[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(s.Read(tail, 6), 6u);
    const uint8_t expected[6] = {'e', 0, 0, 0, 'a', 'b'};
    EXPECT_TRUE(std::equal(tail, tail + 6, expected));

    // Seeking beyond the end is allowed; reading there gives nothing.
    s.Seek(100);
    EXPECT_EQ(s.Position(), 100u);
    EXPECT_EQ(s.Read(got, 4), 0u);
    EXPECT_EQ(s.Size(), 10u);
}

}  // namespace

TEST(ByteStreams, MemoryStreamReadsWritesAndGrows) {
    TMemoryStream s;
    CheckReadWriteSeek(s);
    EXPECT_EQ(s.Data().size(), 10u);
}

TEST(ByteStreams, FileStreamReadsWritesAndGrows) {
    const std::string path = TempPath("rw.bin");
    {
        TFileStream s(path, TFileMode::Create);
        CheckReadWriteSeek(s);
        s.Flush();
    }
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    std::filesystem::remove(path);
}

TEST(ByteStreams, FileOpenedForReadingStaysOpenToWriters) {
    const std::string path = TempPath("shared.bin");
    TFileStream writer(path, TFileMode::Create);
    const uint8_t first[] = {1, 2, 3};
    writer.Write(first, 3);
    writer.Flush();

    TFileStream reader(path, TFileMode::OpenRead);
    TFileStream secondReader(path, TFileMode::OpenRead);
    EXPECT_EQ(reader.Size(), 3u);
    // Another program keeps writing while the file is open for reading.
    const uint8_t more[] = {4, 5};
    writer.Write(more, 2);
    writer.Flush();
    EXPECT_EQ(reader.Size(), 5u);
    uint8_t got[5] = {};
    EXPECT_EQ(reader.Read(got, 5), 5u);
    EXPECT_EQ(got[4], 5);
    EXPECT_EQ(secondReader.Read(got, 5), 5u);

    // A reader cannot write.
    EXPECT_THROW(reader.Write(first, 1), Exception);
    std::filesystem::remove(path);
}

TEST(ByteStreams, OpeningAMissingFileRaisesWithTheReason) {
    const std::string path = TempPath("missing.bin");
    const std::string message = ole2test::FailureOf([&] { TFileStream s(path, TFileMode::OpenRead); });
    EXPECT_NE(message.find(path), std::string::npos);
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
}
