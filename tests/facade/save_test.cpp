// Saving: destinations, save formats, the refusal to overwrite, and saves
// that fail part of the way leaving the old file as it was.
#include <gtest/gtest.h>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// Checks where a save writes and what it leaves behind when it is refused or fails. Fill makes a
// one-value workbook, each test saves it to a file or stream, and ValueA1, ReadBytes and the
// folder's list of names then show what reached the disk. Failures are injected through the
// factory that SetSaveStreamFactory installs, which wraps the real stream in one that fails after
// a number of bytes or at its commit. A save onto an existing file needs permission, given by the
// second constructor argument or by the adapter. The last tests cover the name and stream events
// and the adapter's set of formats.
const Bytes kOldContent = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// The text of a refused overwrite. Errors met while writing have another form, the path followed
// by a colon and the reason.
std::string CantWrite(const fs::path& p) {
    return "Can't write to file \"" + p.string() + "\". Check it is not in use by another user";
}

// A new one-sheet workbook with a value in A1.
void Fill(TXLSFile& file, double value) {
    file.Connect();
    file.NewFile(1);
    file.SetCellValue(1, 1, TVariant::FromDouble(value));
}

// Reads through a new workbook object, so the value comes from the disk and not from the memory of
// the object that saved it.
double ValueA1(const fs::path& p) {
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(p));
    return file.GetCellValue(1, 1).AsDouble();
}

TEST(Save, WritesANewFileAndLeavesNothingElse) {
    TTempFolder folder;
    TXLSFile file;
    Fill(file, 42);
    file.Save(true, W(folder / "book.xls"));
    // Comparing the whole list of names also catches a temporary file left beside the target.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"book.xls"});
    EXPECT_EQ(ValueA1(folder / "book.xls"), 42);
}

TEST(Save, OntoAnExistingFileWithoutPermissionIsRefusedAndTheFileUntouched) {
    TTempFolder folder;
    const fs::path target = folder / "taken.xls";
    WriteBytes(target, kOldContent);
    // Constructed without arguments, the file has no permission to overwrite.
    TXLSFile file;
    Fill(file, 1);
    EXPECT_EQ(FailureOf([&] { file.Save(true, W(target)); }), CantWrite(target));
    EXPECT_EQ(ReadBytes(target), kOldContent);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken.xls"});
}

TEST(Save, AnAdapterCarriesItsPermissionToOverwrite) {
    TTempFolder folder;
    const fs::path target = folder / "replace.xls";
    WriteBytes(target, kOldContent);
    // The refused save must come first: it checks that the old content is still there, and the
    // allowed one then replaces it.
    for (const bool allowed : {false, true}) {
        TXLSAdapter adapter;
        adapter.AllowOverwritingFiles = allowed;
        // The workbook is taken from the adapter after the permission is set, once for each
        // setting.
        std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
        file->Connect();
        file->NewFile(1);
        file->SetCellValue(1, 1, TVariant::FromDouble(7));
        if (!allowed) {
            EXPECT_EQ(FailureOf([&] { file->Save(true, W(target)); }), CantWrite(target));
            EXPECT_EQ(ReadBytes(target), kOldContent);
        } else {
            file->Save(true, W(target));
            EXPECT_EQ(ValueA1(target), 7);
        }
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"replace.xls"});
}

// Saves whose stream fails after so many bytes, or when it is committed.
struct TFailure {
    const char* Name;
    uint64_t Limit;  // bytes written before the failure; ~0 fails the commit
    // Must equal the text the failing stream throws, as it is compared as part of the whole
    // message. The commit case overrides it, because TFailingCommit throws another text.
    const char* Reason = "disk full";  // what the failing stream says
};

class FailingSave : public ::testing::TestWithParam<TFailure> {};

// Passes everything but the commit on to the stream it owns, so the temporary file is written in
// full and the save fails at the last step.
class TFailingCommit final : public TSaveFileStream {
public:
    explicit TFailingCommit(std::unique_ptr<TSaveFileStream> inner) : FInner(std::move(inner)) {}
    uint64_t Position() const override { return FInner->Position(); }
    void Seek(uint64_t position) override { FInner->Seek(position); }
    uint64_t Size() const override { return FInner->Size(); }
    size_t Read(void* buffer, size_t count) override { return FInner->Read(buffer, count); }
    void Write(const void* buffer, size_t count) override { FInner->Write(buffer, count); }
    // The inner stream's commit is not called, so the new file has not been put in place when the
    // save has to clean up.
    void Commit() override { throw Exception("no space left"); }

private:
    std::unique_ptr<TSaveFileStream> FInner;
};

// The factory keeps a reference to `made`, so that vector must outlive the saves made with it; the
// limit is copied.
TSaveStreamFactory FailingFactory(uint64_t limit, std::vector<std::string>& made) {
    return [limit, &made](const std::string& name) -> std::unique_ptr<TSaveFileStream> {
        // The name is noted before the stream is created, so it is on the list even if the
        // creation throws.
        made.push_back(name);
        // The largest 64-bit value is a marker and not a byte count: it selects the failing
        // commit.
        if (limit == ~uint64_t{0}) return std::make_unique<TFailingCommit>(CreateSaveFileStream(name));
        return std::make_unique<TFailingSaveStream>(CreateSaveFileStream(name), limit);
    };
}

TEST_P(FailingSave, LeavesTheOldFileIntactAndNoTemporaryFile) {
    TTempFolder folder;
    const fs::path target = folder / "precious.xls";
    {
        // Puts a real workbook with the value 1 at the target, so that the old file can be both
        // compared byte for byte and opened afterwards.
        TXLSFile first(nullptr, true);
        Fill(first, 1);
        first.Save(true, W(target));
    }
    const Bytes before = ReadBytes(target);

    // Permission to overwrite is needed here, or the save would be refused before it asked the
    // factory for a stream.
    TXLSFile file(nullptr, true);
    Fill(file, 2);
    std::vector<std::string> made;
    file.SetSaveStreamFactory(FailingFactory(GetParam().Limit, made));
    EXPECT_EQ(FailureOf([&] { file.Save(true, W(target)); }), target.string() + ": " + GetParam().Reason)
        << "the failure is the target's, not the temporary file's";

    // Fatal, since the checks below read the first name.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(fs::path(made[0]), target) << "the new file is written beside the old one first";
    // Two names in one folder normally lie on the same file system, which a rename from one to the
    // other needs.
    EXPECT_EQ(fs::path(made[0]).parent_path(), folder.Path());
    EXPECT_EQ(ReadBytes(target), before);
    // The workbook object still exists at this point, so the temporary file was removed by the
    // failed save and not by the object's destructor.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"precious.xls"});
    EXPECT_EQ(ValueA1(target), 1);
}

// With no old file in the way no permission is needed, and the folder must end up empty.
TEST_P(FailingSave, OfANewFileLeavesNoFile) {
    TTempFolder folder;
    TXLSFile file;
    Fill(file, 3);
    std::vector<std::string> made;
    file.SetSaveStreamFactory(FailingFactory(GetParam().Limit, made));
    EXPECT_THROW(file.Save(true, W(folder / "never.xls")), Exception);
    EXPECT_TRUE(folder.Names().empty());
}

// The limits are tied to the size and layout of the file that Fill's workbook saves as. Each byte
// limit must stay below the number of bytes written, or the save would succeed; check them when
// the written form changes.
INSTANTIATE_TEST_SUITE_P(Points, FailingSave,
                         ::testing::Values(TFailure{"AtOnce", 0}, TFailure{"InTheHeader", 100},
                                           TFailure{"AfterTheCopiedStreams", 8704},
                                           TFailure{"InTheWorkbookStream", 9000},
                                           TFailure{"InTheAllocationTable", 13900},
                                           TFailure{"WhenCommitted", ~uint64_t{0}, "no space left"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Save, ASuccessfulSaveAfterAFailedOneWorks) {
    TTempFolder folder;
    const fs::path target = folder / "retry.xls";
    TXLSFile file;
    Fill(file, 5);
    std::vector<std::string> made;
    file.SetSaveStreamFactory(FailingFactory(1000, made));
    EXPECT_THROW(file.Save(true, W(target)), Exception);
    // The same object is used again with the real factory back in place. It has no permission to
    // overwrite, so this save would also be refused if the failed one had left a file at the
    // target.
    file.SetSaveStreamFactory(CreateSaveFileStream);
    file.Save(true, W(target));
    EXPECT_EQ(ValueA1(target), 5);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"retry.xls"});
}

// The system's error names the file asked for, not the temporary file the
// save writes first. A path through a regular file fails for root too.
TEST(Save, ToAFileThatCannotBeCreatedRaisesTheSystemsErrorAboutThatFile) {
    TTempFolder folder;
    WriteBytes(folder / "plain", kOldContent);
    const struct {
        fs::path Target;
        const char* Reason;
    } cases[] = {
        {folder / "missing" / "x.xls", "No such file or directory"},
        {folder / "plain" / "x.xls", "Not a directory"},
    };
    // The first target lies in a folder that does not exist, the second below a regular file. In
    // both the message must carry the path asked for.
    for (const auto& c : cases) {
        TXLSFile file;
        Fill(file, 1);
        EXPECT_EQ(FailureOf([&] { file.Save(true, W(c.Target)); }), c.Target.string() + ": " + c.Reason);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain"});
        EXPECT_EQ(ReadBytes(folder / "plain"), kOldContent);
    }
    // Written in full, the temporary file cannot take the place of a folder.
    fs::create_directory(folder / "taken.xls");
    // With permission to overwrite, the save is not refused because the name is taken and gets as
    // far as replacing the target.
    TXLSFile file(nullptr, true);
    Fill(file, 1);
    EXPECT_EQ(FailureOf([&] { file.Save(true, W(folder / "taken.xls")); }),
              (folder / "taken.xls").string() + ": Is a directory");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"plain", "taken.xls"}));
    EXPECT_TRUE(fs::is_empty(folder / "taken.xls"));
}

TEST(Save, ToAStreamWritesThereAndNeverLooksAtTheFile) {
    TTempFolder folder;
    const fs::path target = folder / "untouched.xls";
    WriteBytes(target, kOldContent);
    TXLSFile file;
    Fill(file, 9);
    TMemoryStream out;
    // The target exists and there is no permission to overwrite it, yet the save succeeds, because
    // a stream passed as the last argument takes the place of the file.
    file.Save(true, W(target), {}, {}, &out);
    EXPECT_EQ(ReadBytes(target), kOldContent);

    TXLSFile reread;
    reread.Connect();
    // The save has moved the stream's position, so it is set back to the start before loading.
    out.Seek(0);
    reread.LoadFromStream(out);
    EXPECT_EQ(reread.GetCellValue(1, 1), TVariant::FromDouble(9));
}

TEST(Save, EventsChooseTheStreamOrTheNameForEachFormat) {
    TTempFolder folder;
    TXLSFile file;
    Fill(file, 4);

    TMemoryStream out;
    std::vector<TExcelSaveFormatNative> asked;
    // The handler gets the stream pointer by reference. Once it is set, the workbook goes to that
    // stream and no file appears under the given name.
    file.Save(true, W(folder / "ignored.xls"), {}, [&](TExcelSaveFormatNative f, TStream*& stream) {
        asked.push_back(f);
        stream = &out;
    });
    // By default XLS is the one format asked about.
    EXPECT_EQ(asked, std::vector<TExcelSaveFormatNative>{TExcelSaveFormatNative::snXLS});
    EXPECT_GT(out.Size(), 0u);
    EXPECT_TRUE(folder.Names().empty());

    // The name event comes before the stream event in the argument list. The name it sets replaces
    // the one passed in, so "ignored.xls" does not appear.
    file.Save(true, W(folder / "ignored.xls"),
              [&](TExcelSaveFormatNative, WideString& name) { name = W(folder / "renamed.xls"); });
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"renamed.xls"});
    EXPECT_EQ(ValueA1(folder / "renamed.xls"), 4);
}

TEST(Save, TheAdaptersFormatsDecideWhatIsWritten) {
    using enum TExcelSaveFormatNative;
    TTempFolder folder;
    TXLSAdapter adapter;
    // Without snXLS in the set the save still returns normally, but no file is created.
    adapter.SaveFormat = {snCSVComma, snCSVSemiColon, snTabDelimited};
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    file->Save(true, W(folder / "text.xls"));
    EXPECT_TRUE(folder.Names().empty()) << "the text formats write nothing";

    // Beside a workbook they neither write nor refuse the file just written.
    adapter.SaveFormat = {snXLS, snCSVComma, snTabDelimited};
    file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    std::vector<TExcelSaveFormatNative> asked;
    file->Save(true, W(folder / "both.xls"), [&](TExcelSaveFormatNative f, WideString&) { asked.push_back(f); });
    // The event is raised for the workbook format and not for the two text formats beside it.
    EXPECT_EQ(asked, std::vector<TExcelSaveFormatNative>{snXLS});
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"both.xls"});
}

// The cast makes a value that is none of the named formats. A stream is passed, so the error
// cannot come from opening a file.
TEST(Save, AFormatOutsideTheFourIsALogicalError) {
    TXLSAdapter adapter;
    adapter.SaveFormat = {static_cast<TExcelSaveFormatNative>(5)};
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    TMemoryStream out;
    EXPECT_EQ(FailureOf([&] { file->Save(true, u"x.xls", {}, {}, &out); }), "VoviRuv: Logical Error");
}

// Neither Connect nor NewFile is called, and a destination stream is given, so the missing
// workbook is the one thing to complain about.
TEST(Save, WithoutAWorkbookThereIsNoOpenFile) {
    TMemoryStream out;
    TXLSFile file;
    EXPECT_EQ(FailureOf([&] { file.Save(true, u"x.xls", {}, {}, &out); }), "There is no open file");
}

}  // namespace
}  // namespace zoz::facadetest
