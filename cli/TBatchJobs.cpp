#include "TBatchJobs.h"

#include "TClipboardText.h"
#include "TRowSort.h"
#include "TUserLocale.h"
#include "zozUCoreMessages.h"

namespace tower2pad::cli {

namespace {

constexpr int SortCommandColumn = 0;  // the window's Sort command sorts by column 0

}  // namespace

void RunConvert(const TConvertJob& job, TWorkbookIO& workbooks) {
    TCellTable input(InputTableShape);
    workbooks.Import(job.Input, input, {});
    if (job.Sort) SortByColumn(input, SortCommandColumn, UserSortSettings());

    TCellTable output(OutputTableShape);
    ConvertTables(TLayoutIndex(job.Layout), input, output);
    for (const TReplaceText& replacement : job.Replacements) ReplaceAll(output, replacement);

    const bool force = job.Force;
    if (!workbooks.Export(output, job.Output, [force](const std::u16string&) { return force; }))
        throw EOutputExists(zoz::ToUtf8(job.Output) + " already exists; --force replaces it");
}

std::u16string ShowText(const TShowJob& job, TBridgeWorkbookIO& workbooks) {
    TCellTable table(InputTableShape);
    workbooks.ImportSheet(job.Input, job.Sheet, table, {});
    std::u16string text;
    for (int row = 0; row < table.RowCount(); ++row) {
        text += RangeText(table, {0, row, table.ColCount() - 1, row});
        text += u"\r\n";
    }
    return text;
}

}  // namespace tower2pad::cli
