#include "TBatchJobs.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "TClipboardText.h"
#include "TFileFailure.h"
#include "TRowSort.h"
#include "TUserLocale.h"
#include "zozUCoreMessages.h"

namespace tower2pad::cli {

namespace {

constexpr int SortCommandColumn = 0;  // the window's Sort command sorts by column 0

// The ASCII characters that the Copy command leaves as they are wherever
// they stand: all but CR, LF, TAB, the double quote and the opening brace.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    plain.fill(true);
    for (const char c : {'\r', '\n', '\t', '"', '{'}) plain[static_cast<size_t>(c)] = false;
    return plain;
}();

// Gathers text in a buffer of its own and hands it on a piece at a time:
// a cell costs no call to grow anything, and the whole text of a big table
// never stands in memory at once.
class TTextSink {
public:
    using TFlush = std::function<void(std::string_view)>;

    explicit TTextSink(TFlush flush) : FFlush(std::move(flush)), FBuffer(kPiece, '\0') {}

    void Append(size_t count, char c) { std::fill_n(Room(count), count, c); }
    void Append(std::string_view text) { std::copy(text.begin(), text.end(), Room(text.size())); }

    // The text as the Copy command writes it, in UTF-8: most cells are plain
    // ASCII and copied as they stand.
    void AppendCell(std::u16string_view text) {
        char* dest = Room(text.size());
        for (const char16_t c : text) {
            if (c >= kPlainAscii.size() || !kPlainAscii[c]) {
                FUsed -= text.size();
                FConverted.clear();
                zoz::AppendUtf8(FConverted, ClipboardCellText(text));
                Append(FConverted);
                return;
            }
            *dest++ = static_cast<char>(c);
        }
    }

    void Close() { Flush(); }

private:
    static constexpr size_t kPiece = size_t{1} << 16;

    // Room for count more bytes; returns where they go.
    char* Room(size_t count) {
        if (FBuffer.size() - FUsed < count) MakeRoom(count);
        char* at = FBuffer.data() + FUsed;
        FUsed += count;
        return at;
    }

    [[gnu::noinline]] void MakeRoom(size_t count) {
        Flush();
        if (FBuffer.size() < count) FBuffer.resize(count);
    }

    void Flush() {
        if (FUsed > 0) FFlush(std::string_view(FBuffer.data(), FUsed));
        FUsed = 0;
    }

    TFlush FFlush;
    std::string FBuffer;
    size_t FUsed = 0;
    std::string FConverted;  // a cell that needs more than copying
};

void EmitTableText(TTextSink& sink, const TCellTable& table) {
    const int cols = table.ColCount();
    for (int row = 0; row < table.RowCount(); ++row) {
        if (!table.MergesCrossRow(row)) {
            // The row's stored texts in column order, a TAB for each column
            // boundary passed on the way.
            int at = 0;
            table.ForEachStoredText(row, [&](int col, std::u16string_view text) {
                if (col < 0 || col >= cols) return;
                sink.Append(static_cast<size_t>(col - at), '\t');
                at = col;
                sink.AppendCell(text);
            });
            if (cols > 0) sink.Append(static_cast<size_t>(cols - 1 - at), '\t');
        } else {
            for (int col = 0; col < cols; ++col) {
                if (col > 0) sink.Append(1, '\t');
                sink.AppendCell(table.Cells(col, row));
            }
        }
        sink.Append("\r\n");
    }
    sink.Close();
}

}  // namespace

void RunConvert(const TConvertJob& job, TWorkbookIO& workbooks) {
    TCellTable input(InputTableShape);
    NamingTheFile(job.Input, [&] { workbooks.Import(job.Input, input, {}); });
    if (job.Sort) SortByColumn(input, SortCommandColumn, UserSortSettings());

    TCellTable output(OutputTableShape);
    ConvertTables(TLayoutIndex(job.Layout), input, output);
    for (const TReplaceText& replacement : job.Replacements) ReplaceAll(output, replacement);

    const TOverwriteQuestion replace = [force = job.Force](const std::u16string&) { return force; };
    if (!NamingTheFile(job.Output, [&] { return workbooks.Export(output, job.Output, replace); }))
        throw EFileFailure(job.Output, "already exists; --force replaces it");
}

bool WriteShowText(std::FILE* out, const TShowJob& job, TBridgeWorkbookIO& workbooks) {
    TCellTable table(InputTableShape);
    const TSheetTexts texts = job.Formulas ? TSheetTexts::Formulas : TSheetTexts::Results;
    NamingTheFile(job.Input, [&] { workbooks.ImportSheet(job.Input, job.Sheet, table, {}, texts); });
    return WriteTableText(out, table);
}

bool WriteTableText(std::FILE* out, const TCellTable& table) {
    bool written = true;
    TTextSink sink([&](std::string_view piece) {
        written = written && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    });
    EmitTableText(sink, table);
    return written && std::fflush(out) == 0;
}

void AppendTableText(std::string& out, const TCellTable& table) {
    TTextSink sink([&](std::string_view piece) { out.append(piece); });
    EmitTableText(sink, table);
}

}  // namespace tower2pad::cli
