// TXLSAdapter and the file life of TXLSFile: creation, opening and loading,
// new files from the template, the sheet directory, row and column edits,
// and saving.
#include "zozXLSAdapter.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "zozUOle2Impl.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"

namespace zoz {

namespace fs = std::filesystem;

// ---- Adapter ----

TXLSAdapter::~TXLSAdapter() = default;

// The file keeps a pointer to this adapter and reads TemplateStore, BasePathToOpen and SaveFormat
// through it when they are needed, so the adapter must outlive the file. AllowOverwritingFiles is
// passed by value: a later change reaches only files made afterwards.
std::unique_ptr<TExcelFile> TXLSAdapter::GetWorkbook() {
    return std::make_unique<TXLSFile>(this, AllowOverwritingFiles);
}

// ---- Construction and sheet access ----

TXLSFile::TXLSFile(TXLSAdapter* aAdapter, bool aAllowOverwritingFiles)
    : FAdapter(aAdapter),
      FAllowOverwritingFiles(aAllowOverwritingFiles),
      FTextMeasure(aAdapter != nullptr ? aAdapter->TextMeasure : nullptr),
      FClipboard(aAdapter != nullptr ? aAdapter->Clipboard : nullptr) {}

TXLSFile::~TXLSFile() = default;

// Turns a missing workbook into ErrNoOpenFile, as after Disconnect; the methods below rely on this
// instead of testing FWorkbook themselves.
TWorkbook& TXLSFile::Book() const {
    if (!FWorkbook) Raise(Msg::ErrNoOpenFile);
    return *FWorkbook;
}

// Maps the 1-based FActiveSheet to the 0-based index the workbook uses. The range is tested at
// each use because the sheet count can change: with 3 sheets, 1 to 3 give 0 to 2, while 0 or 4
// raises.
int32_t TXLSFile::ActiveSheetIndex() const {
    const int32_t count = Book().SheetCount();
    if (FActiveSheet < 1 || FActiveSheet > count) Raise(Msg::ErrIndexOutOfRange, FActiveSheet, "ActiveSheet", 1, count);
    return FActiveSheet - 1;
}

TWorkSheet* TXLSFile::ActiveWorkSheet() const { return Book().WorkSheets(ActiveSheetIndex()); }

// Marks the file modified before the caller's edit, so an edit that throws midway still counts as
// a change. WriteXls hands the flag to SaveToStream. On null the callers return without editing.
TWorkSheet* TXLSFile::ModifiedWorkSheet() {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet != nullptr) FIsFileModified = true;
    return sheet;
}

// ---- Opening and loading ----

void TXLSFile::Connect() { FWorkbook = std::make_unique<TWorkbook>(); }

// Drops the workbook alone: FActiveSheet and FOtherStreams keep their values.
void TXLSFile::Disconnect() { FWorkbook.reset(); }

void TXLSFile::CloseFile() {}

// Builds the new workbook in a local and moves it into FWorkbook only after the whole stream has
// been read, so a load that throws leaves the open workbook, FActiveSheet and FIsFileModified as
// they were.
void TXLSFile::LoadStep(TStream& aStream) {
    auto book = std::make_unique<TWorkbook>();
    TMemoryStream others;
    {
        TOle2File container(aStream);
        container.SelectStream(MsgWide(Msg::TxtWorkbookStream));
        // Records are read from memory; cells loaded as bytes stay views into it.
        TMemoryDataInput image = container.ReadStreamImage();
        book->LoadFromStream(image);
        // Nothing is written between PrepareForWrite and Complete, so others receives the
        // container without the workbook's records. WriteXls starts from these bytes and adds the
        // records.
        container.PrepareForWrite(others, MsgWide(Msg::TxtWorkbookStream));
        container.Complete();
    }
    FWorkbook = std::move(book);
    FOtherStreams = std::move(others.Data());
    // The workbook counts sheets from 0, FActiveSheet from 1.
    FActiveSheet = FWorkbook->ActiveSheet() + 1;
    FIsFileModified = false;
}

// With a template store, FileName is a key for GetStoredFile and no file is opened here.
void TXLSFile::LoadFile(const WideString& FileName) {
    if (FAdapter != nullptr && FAdapter->TemplateStore != nullptr) {
        TMemoryStream stored(FAdapter->TemplateStore->GetStoredFile(FileName));
        LoadStep(stored);
        return;
    }
    TFileStream file(ToUtf8(FileName), TFileMode::OpenRead);
    LoadStep(file);
}

void TXLSFile::OpenFile(const WideString& FileName) { LoadFile(FileName); }

namespace {

// A name that says where it starts: rooted, or with a drive letter.
bool IsRootedName(const WideString& name) {
    if (!name.empty() && (name[0] == u'\\' || name[0] == u'/')) return true;
    // Any character before the colon counts, so C:book.xls is taken as rooted too.
    return name.size() >= 2 && name[1] == u':';
}

// The folder of the running program.
fs::path ProgramFolder() {
    // On failure the result is an empty path; joining a name to it leaves the name unchanged,
    // hence relative to the current directory.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// An error while looking, such as a folder that may not be searched, gives false just as a missing
// file does.
bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

// Needs a non-null FAdapter, which OpenFileAndSearch makes sure of. The error names the file as
// the caller gave it, not the joined path.
WideString TXLSFile::SearchFile(const WideString& FileName) const {
    fs::path found(ToUtf8(FileName));
    if (!IsRootedName(FileName)) {
        // The engine is linked into the program, so the folder of its module
        // is the program's.
        const bool hasBase = FAdapter->BasePathToOpen.find_first_not_of(u' ') != WideString::npos;
        // A base path of spaces alone counts as none. With the base /data, sub/a.xls becomes
        // /data/sub/a.xls.
        found = (hasBase ? fs::path(ToUtf8(FAdapter->BasePathToOpen)) : ProgramFolder()) / found;
    }
    if (!PathExists(found)) Raise(Msg::ErrCantFindFile, FileName);
    return FromUtf8(found.string());
}

// Names meant for a template store are passed on unchanged, since they are keys and not paths to
// look for.
void TXLSFile::OpenFileAndSearch(const WideString& FileName) {
    const bool search = FAdapter != nullptr && FAdapter->TemplateStore == nullptr;
    LoadFile(search ? SearchFile(FileName) : FileName);
}

void TXLSFile::LoadFromStream(TStream& aStream) { LoadStep(aStream); }

void TXLSFile::NewFile(int32_t aSheetCount) {
    const std::span<const uint8_t> bytes = EmbeddedEmptySheet();
    TMemoryStream stream(TBytes(bytes.begin(), bytes.end()));
    LoadStep(stream);
    // The template counts as the first sheet, so for 3 sheets, 2 more are inserted before position
    // 2. This also sets FIsFileModified, which LoadStep has just cleared; a count of 1 or less
    // leaves the template as loaded.
    if (aSheetCount > 1) InsertAndCopySheets(-1, 2, aSheetCount - 1);
}

// ---- Sheets ----

int32_t TXLSFile::SheetCount() { return Book().Globals().SheetCount(); }

int32_t TXLSFile::ActiveSheet() { return FActiveSheet; }

// The value is stored as given; ActiveSheetIndex tests its range when it is next used.
void TXLSFile::SetActiveSheet(int32_t Value) { FActiveSheet = Value; }

WideString TXLSFile::ActiveSheetName() { return Book().Globals().GetSheetName(ActiveSheetIndex()); }

void TXLSFile::SetActiveSheetName(const WideString& Value) {
    Book().Globals().SetSheetName(ActiveSheetIndex(), Value);
    // Set after the call, so a name refused by an exception does not mark the file modified.
    FIsFileModified = true;
}

WideString TXLSFile::ActiveSheetCodeName() {
    return Book().Sheets()[static_cast<size_t>(ActiveSheetIndex())]->CodeName();
}

// Code names must differ by more than case. The active sheet is skipped in the comparison, so
// changing only the case of its own name passes. The test comes before SetCodeName, so a duplicate
// changes nothing.
void TXLSFile::SetActiveSheetCodeName(const WideString& Value) {
    const size_t active = static_cast<size_t>(ActiveSheetIndex());
    const TSheetList& sheets = Book().Sheets();
    const WideString wanted = UpperCase(Value);
    for (size_t i = 0; i < sheets.Count(); ++i)
        if (i != active && UpperCase(sheets[i]->CodeName()) == wanted) Raise(Msg::ErrDuplicatedSheetName, Value);
    sheets[active]->SetCodeName(Value);
    FIsFileModified = true;
}

TXlsSheetVisible TXLSFile::ActiveSheetVisible() { return Book().Globals().GetSheetVisible(ActiveSheetIndex()); }

void TXLSFile::SetActiveSheetVisible(TXlsSheetVisible Value) {
    Book().Globals().SetSheetVisible(ActiveSheetIndex(), Value);
    FIsFileModified = true;
}

// Sets the active sheet held by the workbook, the one LoadStep reads after loading. FActiveSheet,
// which the edits go by, is not touched.
void TXLSFile::SelectSheet(int32_t SheetNo) { Book().SetActiveSheet(SheetNo - 1); }

bool TXLSFile::IsWorksheet(int32_t index) { return Book().IsWorksheet(index - 1); }

void TXLSFile::InsertAndCopySheets(int32_t CopyFrom, int32_t InsertBefore, int32_t aSheetCount) {
    // Any CopyFrom below 1 becomes -1, so 0 and -1 ask for the same thing; sheets 1 and 2 become 0
    // and 1.
    Book().InsertSheets(CopyFrom < 1 ? -1 : CopyFrom - 1, InsertBefore - 1, aSheetCount);
    FIsFileModified = true;
}

void TXLSFile::DeleteSheet(int32_t aSheetCount) {
    Book().DeleteSheets(ActiveSheetIndex(), aSheetCount);
    FIsFileModified = true;
}

void TXLSFile::ClearSheet() {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    sheet->ClearValues();
    SelectSheet(FActiveSheet);
}

// ---- Rows and columns ----

void TXLSFile::InsertAndCopyRows(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aCount,
                                 bool OnlyFormulas) {
    if (ModifiedWorkSheet() == nullptr) return;
    // Positions drop by 1 but the count does not: rows 2 to 3 with DestRow 5 pass 1, 2 and 4. The
    // four zeros are the column part, whose count of 0 asks for no column change.
    Book().InsertAndCopyRowsAndCols(ActiveSheetIndex(), FirstRow - 1, LastRow - 1, DestRow - 1, aCount, 0, 0, 0, 0,
                                    OnlyFormulas);
}

void TXLSFile::InsertAndCopyCols(int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aCount,
                                 bool OnlyFormulas) {
    if (ModifiedWorkSheet() == nullptr) return;
    Book().InsertAndCopyRowsAndCols(ActiveSheetIndex(), 0, 0, 0, 0, FirstCol - 1, LastCol - 1, DestCol - 1, aCount,
                                    OnlyFormulas);
}

void TXLSFile::DeleteRows(int32_t aRow, int32_t aCount) {
    if (ModifiedWorkSheet() == nullptr) return;
    // Deleting 2 rows from row 4 passes 3 and 2; the zero column count keeps the columns out of
    // it.
    Book().DeleteRowsAndCols(ActiveSheetIndex(), aRow - 1, aCount, 0, 0);
}

void TXLSFile::DeleteCols(int32_t aCol, int32_t aCount) {
    if (ModifiedWorkSheet() == nullptr) return;
    Book().DeleteRowsAndCols(ActiveSheetIndex(), 0, 0, aCol - 1, aCount);
}

void TXLSFile::DeleteMarkedRows(const WideString& Mark) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    // The mark is looked for in the first column and must equal the cell's whole text, case
    // included.
    const auto marked = [&](int32_t aRow) { return VariantToText(sheet->Cells().GetValue(aRow, 0).Value) == Mark; };
    // From the last row up, each run of marked rows in one deletion.
    int32_t end = MaxRow();
    // Rows at end and beyond are settled, so deleting there never shifts a row still to be tested.
    // With 6 rows of which 2, 3 and 5 are marked, the first deletion passes index 4 and count 1,
    // the second index 1 and count 2.
    while (end > 0) {
        if (!marked(end - 1)) {
            --end;
            continue;
        }
        int32_t first = end - 1;
        while (first > 0 && marked(first - 1)) --first;
        Book().DeleteRowsAndCols(ActiveSheetIndex(), first, end - first, 0, 0);
        end = first;
    }
}

void TXLSFile::RefreshPivotTables() {}

void TXLSFile::RefreshChartRanges() {}

void TXLSFile::EndSheet(int32_t /*RowOffset*/) {}

bool TXLSFile::CanOptimizeRead() { return true; }

// ---- Saving ----

void TXLSFile::WriteXls(TStream& OutStream) {
    // Fetched first, so that having no open workbook raises before anything is written to
    // OutStream.
    TWorkbook& book = Book();
    TMemoryStream others(FOtherStreams);
    TOle2File container(others);
    container.PrepareForWrite(OutStream, MsgWide(Msg::TxtWorkbookStream));
    // Must stand between PrepareForWrite, which readies the workbook stream in the output, and
    // Complete, which finishes the container.
    book.SaveToStream(container, FIsFileModified);
    container.Complete();
}

namespace {

class TFileSaveStream final : public TSaveFileStream {
public:
    explicit TFileSaveStream(const std::string& FileName) : FFile(FileName, TFileMode::Create) {}

    uint64_t Position() const override { return FFile.Position(); }
    void Seek(uint64_t position) override { FFile.Seek(position); }
    uint64_t Size() const override { return FFile.Size(); }
    size_t Read(void* buffer, size_t count) override { return FFile.Read(buffer, count); }
    void Write(const void* buffer, size_t count) override { FFile.Write(buffer, count); }
    // The flush is a step of its own so that its failure reaches SaveXlsFile as an exception while
    // the target is still untouched.
    void Commit() override { FFile.Flush(); }

private:
    TFileStream FFile;
};

// A save's failure to write Target, as the system tells it: "Target: reason".
[[noreturn]] void RaiseForTarget(const fs::path& Target, std::string_view Reason) {
    throw Exception(Target.string() + ": " + std::string(Reason));
}

// A name for the temporary file beside Target that no file has yet.
fs::path TemporarySibling(const fs::path& Target) {
    // The same folder as the target keeps the later rename within one directory. For out/book.xls
    // the first candidate is out/~book.xls.1.tmp, then out/~book.xls.2.tmp, up to 100000.
    const fs::path folder = Target.parent_path();
    const std::string base = "~" + Target.filename().string();
    constexpr unsigned kTries = 100000;
    for (unsigned n = 1; n <= kTries; ++n) {
        fs::path candidate = folder / (base + "." + std::to_string(n) + ".tmp");
        std::error_code ec;
        const bool taken = fs::exists(candidate, ec);
        // A name that does not exist leaves ec clear, so an error here means the lookup itself
        // failed, and trying further numbers would not help.
        if (ec) RaiseForTarget(Target, ec.message());
        if (!taken) return candidate;
    }
    RaiseForTarget(Target, std::make_error_code(std::errc::file_exists).message());
}

// The stream of the temporary file, whose failures are those of Target.
class TTemporarySaveStream final : public TSaveFileStream {
public:
    TTemporarySaveStream(const TSaveStreamFactory& Factory, fs::path Temporary, fs::path Target)
        : FTemporary(std::move(Temporary)), FTarget(std::move(Target)) {
        // Runs in the body because ForTarget reads FTemporary and FTarget, which must be set by
        // then. The parameters have been moved from, so the members are used.
        FInner = ForTarget([&] { return Factory(FTemporary.string()); });
    }

    uint64_t Position() const override { return ForTarget([&] { return FInner->Position(); }); }
    void Seek(uint64_t position) override { ForTarget([&] { FInner->Seek(position); }); }
    uint64_t Size() const override { return ForTarget([&] { return FInner->Size(); }); }
    size_t Read(void* buffer, size_t count) override { return ForTarget([&] { return FInner->Read(buffer, count); }); }
    void Write(const void* buffer, size_t count) override { ForTarget([&] { FInner->Write(buffer, count); }); }
    void Commit() override { ForTarget([&] { FInner->Commit(); }); }

private:
    template <class F>
    auto ForTarget(F&& operation) const -> decltype(operation()) {
        // Only Exception is reworded; other exception types pass through unchanged. For the target
        // a.xls, the message "~a.xls.1.tmp: disk full" becomes "a.xls: disk full", and a message
        // without that prefix is kept whole behind the target's name.
        try {
            return operation();
        } catch (const Exception& e) {
            // The system's error names the temporary file; the reason stays.
            const std::string named = FTemporary.string() + ": ";
            const std::string_view message = e.Message();
            RaiseForTarget(FTarget, message.starts_with(named) ? message.substr(named.size()) : message);
        }
    }

    fs::path FTemporary;
    fs::path FTarget;
    std::unique_ptr<TSaveFileStream> FInner;
};

// Called while another exception is being handled, so it takes the form of remove that reports
// through ec: a failed removal must not replace the original error. A file that was never created
// is no error either.
void RemoveQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

std::unique_ptr<TSaveFileStream> CreateSaveFileStream(const std::string& FileName) {
    return std::make_unique<TFileSaveStream>(FileName);
}

// The workbook goes to a temporary file beside the target, which replaces
// the target only once it is complete: a failed save leaves an existing
// target as it was and no temporary file. The failures of the temporary
// file are told as failures of the target.
void TXLSFile::SaveXlsFile(const WideString& FileName) {
    const fs::path target(ToUtf8(FileName));
    const fs::path temporary = TemporarySibling(target);
    try {
        {
            // The inner block destroys the stream before the rename, and also before the removal
            // when a write throws, so neither meets a file this save still holds open.
            TTemporarySaveStream out(FSaveStreamFactory, temporary, target);
            WriteXls(out);
            out.Commit();
        }
        // A file that appeared while writing is not replaced without leave.
        if (!FAllowOverwritingFiles && PathExists(target)) Raise(Msg::ErrCantWriteToFile, FileName);
        std::error_code ec;
        // Replaces an existing target in one step, so the target's name leads to either the old
        // file or the complete new one.
        fs::rename(temporary, target, ec);
        if (ec) RaiseForTarget(target, ec.message());
    } catch (...) {
        RemoveQuietly(temporary);
        throw;
    }
}

// Picks the destination in order: DataStream, then a stream from OnGetOutStream, then a file. A
// callback that leaves out null falls through to the file name, which OnGetFileName may still
// change. The overwriting rule applies to files alone.
void TXLSFile::SaveXls(const WideString& FileName, const TOnGetFileName& OnGetFileName,
                       const TOnGetOutStream& OnGetOutStream, TStream* DataStream) {
    TStream* out = DataStream;
    if (out == nullptr && OnGetOutStream) OnGetOutStream(TExcelSaveFormatNative::snXLS, out);
    if (out != nullptr) return WriteXls(*out);
    WideString name = FileName;
    if (OnGetFileName) OnGetFileName(TExcelSaveFormatNative::snXLS, name);
    // Tests the name as OnGetFileName left it, before any work is done; SaveXlsFile tests again
    // after writing.
    if (!FAllowOverwritingFiles && PathExists(fs::path(ToUtf8(name)))) Raise(Msg::ErrCantWriteToFile, name);
    SaveXlsFile(name);
}

void TXLSFile::Save(bool AutoClose, const WideString& FileName, const TOnGetFileName& OnGetFileName,
                    const TOnGetOutStream& OnGetOutStream, TStream* DataStream) {
    using enum TExcelSaveFormatNative;
    // Without an adapter the set holds just snXLS.
    const TExcelSaveFormatNativeSet formats = FAdapter != nullptr ? FAdapter->SaveFormat
                                                                  : TExcelSaveFormatNativeSet{snXLS};
    // Every member of the set, in the order of their values. The text
    // formats have no writer: they write nothing and ask for no destination.
    for (unsigned value = 0; value < TExcelSaveFormatNativeSet::kCapacity; ++value) {
        const auto format = static_cast<TExcelSaveFormatNative>(value);
        if (!formats.Contains(format)) continue;
        switch (format) {
            case snXLS: SaveXls(FileName, OnGetFileName, OnGetOutStream, DataStream); break;
            case snCSVComma:
            case snCSVSemiColon:
            case snTabDelimited: break;
            // Reached by members with the values 4 to 7, which name no format. As snXLS has the
            // value 0, a workbook in the same set has already been written by then.
            default: Raise(Msg::ErrLogicalError);
        }
    }
    if (AutoClose) CloseFile();
}

}  // namespace zoz
