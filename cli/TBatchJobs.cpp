#include "TBatchJobs.h"

#include "TClipboardText.h"
#include "TFileFailure.h"
#include "TRowSort.h"
#include "TUserLocale.h"

namespace tower2pad::cli {

namespace {

constexpr int SortCommandColumn = 0;  // the window's Sort command sorts by column 0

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

std::u16string ShowText(const TShowJob& job, TBridgeWorkbookIO& workbooks) {
    TCellTable table(InputTableShape);
    const TSheetTexts texts = job.Formulas ? TSheetTexts::Formulas : TSheetTexts::Results;
    NamingTheFile(job.Input, [&] { workbooks.ImportSheet(job.Input, job.Sheet, table, {}, texts); });
    std::u16string text;
    for (int row = 0; row < table.RowCount(); ++row) {
        text += RangeText(table, {0, row, table.ColCount() - 1, row});
        text += u"\r\n";
    }
    return text;
}

}  // namespace tower2pad::cli
