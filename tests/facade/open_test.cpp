// Where files are opened from: the disk, the search rule of
// OpenFileAndSearch, an adapter's template store, and streams.
#include <gtest/gtest.h>

#include <map>

#include "FacadeTestSupport.h"

namespace zoz::facadetest {
namespace {

// Opens one sample workbook by several routes and recognises it by the name of its first sheet.
// Where an adapter is used, its folder or store is set first, GetWorkbook then supplies the file,
// and Connect precedes the opening. Failures are compared by their exact message, which shows
// where a name was looked for. The stream tests also check what survives: the property streams
// across a save, and the previous workbook after a load that fails.
const char* const kSample = "corpus/excel/Test97.xls";

// The message quotes the name as the caller gave it, not a path joined with the search folder.
std::string CantFind(const std::string& name) { return "Can't find the file \"" + name + "\""; }

// Follows the link to the running executable, so the result does not depend on the working
// directory. The /proc path ties this to Linux.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A file in a folder; removed again at the end of the test.
class TPlacedFile {
public:
    // Overwriting lets the copy succeed even if an earlier run left a file of this name behind.
    TPlacedFile(const fs::path& folder, const std::string& name) : FPath(folder / name) {
        fs::copy_file(DataPath(kSample), FPath, fs::copy_options::overwrite_existing);
    }
    ~TPlacedFile() {
        // With an error_code, remove reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove(FPath, ec);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

// Opens through an adapter's file and tells the first sheet's name.
std::string FirstSheetName(TExcelFile& file) {
    // The workbook may open on another sheet, so the first is selected before its name is asked.
    // The file stays on sheet 1 afterwards.
    file.SetActiveSheet(1);
    return ToUtf8(file.ActiveSheetName());
}

TEST(OpenFileAndSearch, WithoutAnAdapterOpensTheNameAsGiven) {
    TXLSFile file;
    file.Connect();
    file.OpenFileAndSearch(FromUtf8(DataPath(kSample)));
    EXPECT_EQ(FirstSheetName(file), "Sheet1-ASC");
    EXPECT_THROW(file.OpenFileAndSearch(u"not-here-at-all.xls"), Exception);
}

TEST(OpenFileAndSearch, LooksInTheAdaptersFolder) {
    TTempFolder folder;
    // Declared after the folder and so destroyed before it: the file is removed while its folder
    // still exists.
    TPlacedFile placed(folder.Path(), "in-base.xls");
    TXLSAdapter adapter;
    adapter.BasePathToOpen = W(folder.Path());
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->OpenFileAndSearch(u"in-base.xls");
    EXPECT_EQ(FirstSheetName(*file), "Sheet1-ASC");
    EXPECT_EQ(FailureOf([&] { file->OpenFileAndSearch(u"elsewhere.xls"); }), CantFind("elsewhere.xls"));
}

TEST(OpenFileAndSearch, ARootedNameMustExistAsItIs) {
    TXLSAdapter adapter;
    TTempFolder folder;
    // The base folder is a real one but does not hold the sample, which still opens from its own
    // full path.
    adapter.BasePathToOpen = W(folder.Path());
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->OpenFileAndSearch(FromUtf8(DataPath(kSample)));
    EXPECT_EQ(FirstSheetName(*file), "Sheet1-ASC");
    const std::string missing = (folder / "missing.xls").string();
    EXPECT_EQ(FailureOf([&] { file->OpenFileAndSearch(FromUtf8(missing)); }), CantFind(missing));
    // Unescaped, the name is \share\book.xls, with one leading backslash; it comes back unchanged
    // in the message.
    EXPECT_EQ(FailureOf([&] { file->OpenFileAndSearch(u"\\share\\book.xls"); }), CantFind("\\share\\book.xls"));
}

TEST(OpenFileAndSearch, WithABlankFolderLooksBesideTheProgram) {
    // The program's folder is shared, so the process id keeps test processes running at the same
    // time from using the same file.
    const std::string name = "facadetest-beside-" + std::to_string(::getpid()) + ".xls";
    TPlacedFile placed(ProgramFolder(), name);
    TXLSAdapter adapter;
    // Two spaces, not an empty string: a folder name made of blanks alone counts as blank too.
    adapter.BasePathToOpen = u"  ";
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->OpenFileAndSearch(FromUtf8(name));
    EXPECT_EQ(FirstSheetName(*file), "Sheet1-ASC");
    EXPECT_EQ(FailureOf([&] { file->OpenFileAndSearch(u"nowhere-near.xls"); }), CantFind("nowhere-near.xls"));
}

// A store of files held in memory, by name.
class TMapStore final : public TXlsBaseTemplateStore {
public:
    std::map<WideString, TBytes> Files;
    // Mutable because GetStoredFile is const and yet notes each name it is asked for.
    mutable std::vector<WideString> Asked;

    TBytes GetStoredFile(const WideString& name) const override {
        Asked.push_back(name);
        const auto found = Files.find(name);
        // The distinct message lets a test tell a refusal by the store from a failed search on
        // disk.
        if (found == Files.end()) throw Exception("not stored: " + ToUtf8(name));
        return found->second;
    }
    bool IsUpToDate() const override { return true; }
    void Refresh() override {}
};

TEST(TemplateStore, AnAdapterWithAStoreReadsEveryFileFromIt) {
    TMapStore store;
    store.Files[u"book"] = ReadBytes(DataPath(kSample));
    TXLSAdapter adapter;
    // The adapter is given only the address. The store is declared first, so it outlives both the
    // adapter and the file.
    adapter.TemplateStore = &store;
    adapter.BasePathToOpen = u"/nowhere";
    std::unique_ptr<TExcelFile> file = adapter.GetWorkbook();
    file->Connect();
    file->OpenFile(u"book");
    EXPECT_EQ(FirstSheetName(*file), "Sheet1-ASC");
    file->OpenFileAndSearch(u"book");
    // One entry comes from OpenFile and one from OpenFileAndSearch, both with the bare name: the
    // folder /nowhere was not joined to it. This has to be compared before the next call, which
    // adds a third entry.
    EXPECT_EQ(store.Asked, (std::vector<WideString>{u"book", u"book"}));
    EXPECT_EQ(FailureOf([&] { file->OpenFile(FromUtf8(DataPath(kSample))); }),
              "not stored: " + DataPath(kSample))
        << "not from the disk";
}

TEST(LoadFromStream, ReadsACompoundFileAndKeepsItsOtherStreams) {
    const Bytes original = ReadBytes(DataPath(kSample));
    TXLSFile file;
    TMemoryStream stream(original);
    file.Connect();
    file.LoadFromStream(stream);
    EXPECT_EQ(file.SheetCount(), 2);
    TMemoryStream out;
    // The last argument receives the workbook in memory, and the property streams are then taken
    // from there.
    file.Save(true, u"unused.xls", {}, {}, &out);
    for (const WideString name : {u"\x05SummaryInformation", u"\x05" u"DocumentSummaryInformation"})
        EXPECT_EQ(StreamOf(out.Data(), name), StreamOf(original, name)) << ToUtf8(name.substr(1));
}

TEST(LoadFromStream, ABrokenFileLeavesTheWorkbookBefore) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    file.SetCellValue(1, 1, TVariant::FromString(u"kept"));
    Bytes broken = ReadBytes(DataPath(kSample));
    // The remaining third still begins with the compound file's header, so the data looks right at
    // first and is incomplete further on.
    broken.resize(broken.size() / 3);
    TMemoryStream stream(broken);
    EXPECT_THROW(file.LoadFromStream(stream), Exception);
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromString(u"kept"));
    // Repeated 0x41 bytes lack even the signature of a compound file, unlike the shortened sample.
    TMemoryStream garbage(Bytes(2048, 0x41));
    EXPECT_THROW(file.LoadFromStream(garbage), Exception);
    // The sample has two sheets, so a count of 1 means the new workbook is still in place.
    EXPECT_EQ(file.SheetCount(), 1);
}

}  // namespace
}  // namespace zoz::facadetest
