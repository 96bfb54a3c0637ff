// TXLSFile: page, print and window settings of the active sheet, panes and
// the workbook's options.
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// What a sheet without print records prints with.
constexpr int32_t kDefaultPrintScale = 100;
// Answers both page counts, horizontal and vertical, when there is no active worksheet.
constexpr int32_t kDefaultFitPages = 1;
constexpr int32_t kDefaultPaperSize = 1;
constexpr int32_t kDefaultCopies = 1;
// Shared by the X and Y resolution getters.
constexpr int32_t kDefaultResolution = 600;
// Kept apart from kDefaultPrintScale although both are 100, because window zoom and print scale
// are separate settings and may need to change independently.
constexpr int32_t kDefaultZoom = 100;

// The values come from TSheet's constants, so the answer without a sheet follows any change made
// there. Fields other than these four keep whatever default initialisation gives them.
TXlsMargins DefaultMargins() {
    TXlsMargins m;
    m.Left = m.Right = TSheet::kDefaultSideMargin;
    m.Top = m.Bottom = TSheet::kDefaultTopBottomMargin;
    return m;
}

}  // namespace

// ---- Header, footer and window ----

WideString TXLSFile::PageFooter() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // An empty text can mean an empty footer or no active worksheet; callers cannot tell the two
    // apart from the result.
    return sheet != nullptr ? sheet->PageFooter() : WideString();
}

WideString TXLSFile::PageHeader() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PageHeader() : WideString();
}

// Without an active worksheet the value is dropped with no error. The other setters that go
// through ActiveWorkSheet follow the same pattern, so a getter called afterwards still gives its
// default.
void TXLSFile::SetPageFooter(const WideString& Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPageFooter(Value);
}

void TXLSFile::SetPageHeader(const WideString& Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPageHeader(Value);
}

bool TXLSFile::ShowGridLines() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Grid lines count as shown when there is no worksheet. The order of the test matters, since
    // the short circuit keeps a null sheet from being dereferenced.
    return sheet == nullptr || sheet->ShowGridLines();
}

void TXLSFile::SetShowGridLines(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetShowGridLines(Value);
}

bool TXLSFile::ShowGridHeaders() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Defaults to true without a sheet, like ShowGridLines.
    return sheet == nullptr || sheet->ShowGridHeaders();
}

void TXLSFile::SetShowGridHeaders(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetShowGridHeaders(Value);
}

bool TXLSFile::PrintGridLines() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Also true without a sheet, unlike PrintToFit and the two centering getters, which answer
    // false. The choice between "== nullptr ||" and "!= nullptr &&" is what sets the default.
    return sheet == nullptr || sheet->PrintGridLines();
}

void TXLSFile::SetPrintGridLines(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintGridLines(Value);
}

int32_t TXLSFile::SheetZoom() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->SheetZoom() : kDefaultZoom;
}

void TXLSFile::SetSheetZoom(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetSheetZoom(Value);
}

TXlsMargins TXLSFile::Margins() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Without a sheet the caller gets a complete set of default margins, not zeros.
    return sheet != nullptr ? sheet->Margins() : DefaultMargins();
}

void TXLSFile::SetMargins(const TXlsMargins& Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetMargins(Value);
}

// ---- Page setup ----

int32_t TXLSFile::PrintNumberOfHorizontalPages() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintNumberOfHorizontalPages() : kDefaultFitPages;
}

int32_t TXLSFile::PrintNumberOfVerticalPages() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintNumberOfVerticalPages() : kDefaultFitPages;
}

int32_t TXLSFile::PrintScale() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintScale() : kDefaultPrintScale;
}

uint8_t TXLSFile::PrintOptions() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // The cast keeps only the low 8 bits, so 0x0183 would be returned as 0x83. Without a sheet no
    // option bit is set.
    return sheet != nullptr ? static_cast<uint8_t>(sheet->PrintOptions()) : 0;
}

bool TXLSFile::PrintToFit() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // False without a sheet, in which case PrintScale answers 100 and both page counts answer 1.
    return sheet != nullptr && sheet->PrintToFit();
}

void TXLSFile::SetPrintNumberOfHorizontalPages(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintNumberOfHorizontalPages(Value);
}

void TXLSFile::SetPrintNumberOfVerticalPages(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintNumberOfVerticalPages(Value);
}

void TXLSFile::SetPrintScale(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintScale(Value);
}

void TXLSFile::SetPrintOptions(uint8_t Value) {
    // Value carries 8 bits, so options above the low byte cannot be expressed through this setter.
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintOptions(Value);
}

void TXLSFile::SetPrintToFit(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintToFit(Value);
}

bool TXLSFile::PrintHCentered() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->PrintHCentered();
}

bool TXLSFile::PrintVCentered() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->PrintVCentered();
}

void TXLSFile::SetPrintHCentered(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintHCentered(Value);
}

void TXLSFile::SetPrintVCentered(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintVCentered(Value);
}

int32_t TXLSFile::PrintCopies() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintCopies() : kDefaultCopies;
}

TPrinterDriverSettings TXLSFile::PrinterDriverSettings() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Without a sheet the caller receives a value-initialised settings object, so the result can
    // be used without a null check.
    return sheet != nullptr ? sheet->PrinterDriverSettings() : TPrinterDriverSettings{};
}

int32_t TXLSFile::PrintPaperSize() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintPaperSize() : kDefaultPaperSize;
}

int32_t TXLSFile::PrintXResolution() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintXResolution() : kDefaultResolution;
}

int32_t TXLSFile::PrintYResolution() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->PrintYResolution() : kDefaultResolution;
}

void TXLSFile::SetPrintCopies(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintCopies(Value);
}

void TXLSFile::SetPrinterDriverSettings(const TPrinterDriverSettings& Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrinterDriverSettings(Value);
}

void TXLSFile::SetPrintPaperSize(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintPaperSize(Value);
}

void TXLSFile::SetPrintXResolution(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintXResolution(Value);
}

void TXLSFile::SetPrintYResolution(int32_t Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetPrintYResolution(Value);
}

// ---- Outline settings ----

bool TXLSFile::OutlineSummaryColsRightOfDetail() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Summary columns count as right of the detail when there is no sheet, and summary rows as
    // below it in the next getter.
    return sheet == nullptr || sheet->OutlineSummaryColsRightOfDetail();
}

bool TXLSFile::OutlineSummaryRowsBelowDetail() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet == nullptr || sheet->OutlineSummaryRowsBelowDetail();
}

bool TXLSFile::OutlineAutomaticStyles() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Unlike the two summary positions, automatic styles are off without a sheet.
    return sheet != nullptr && sheet->OutlineAutomaticStyles();
}

void TXLSFile::SetOutlineSummaryColsRightOfDetail(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetOutlineSummaryColsRightOfDetail(Value);
}

void TXLSFile::SetOutlineSummaryRowsBelowDetail(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetOutlineSummaryRowsBelowDetail(Value);
}

void TXLSFile::SetOutlineAutomaticStyles(bool Value) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetOutlineAutomaticStyles(Value);
}

// ---- Panes ----

void TXLSFile::FreezePanes(int32_t aRow, int32_t aCol) {
    // Row and column are handed on unchanged, with no step from 1-based to 0-based, so the sheet's
    // own convention applies. GetFrozenPanes returns them equally unconverted.
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->FreezePanes(aRow, aCol);
}

void TXLSFile::GetFrozenPanes(int32_t& aRow, int32_t& aCol) {
    // Both outputs are set first, so a caller without an active worksheet reads 0 and 0 and not
    // whatever its variables held before.
    aRow = aCol = 0;
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->GetFrozenPanes(aRow, aCol);
}

void TXLSFile::SplitWindow(int32_t xOffset, int32_t yOffset) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SplitWindow(xOffset, yOffset);
}

void TXLSFile::GetSplitWindow(int32_t& xOffset, int32_t& yOffset) {
    // Zeroed for the same reason as in GetFrozenPanes: the sheet call may not take place.
    xOffset = yOffset = 0;
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->GetSplitWindow(xOffset, yOffset);
}

// ---- Workbook options ----

bool TXLSFile::Options1904Dates() { return Book().Globals().Is1904(); }

// Goes to the workbook's globals without asking for a sheet, so it takes effect even when there is
// no active worksheet.
void TXLSFile::SetOptions1904Dates(bool Value) { Book().Globals().SetIs1904(Value); }

// Although grouped with the workbook options, this one is read from the active sheet and is false
// without one. Switching sheets can therefore change the answer.
bool TXLSFile::OptionsR1C1() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->IsR1C1();
}

void TXLSFile::SetOptionsR1C1(bool Value) {
    // Only the active sheet is set; to give all sheets the same style, each has to be made active
    // in turn.
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->SetIsR1C1(Value);
}

bool TXLSFile::OptionsSaveExternalLinkValues() { return Book().Globals().SaveExternalLinkValues(); }

void TXLSFile::SetOptionsSaveExternalLinkValues(bool Value) { Book().Globals().SetSaveExternalLinkValues(Value); }

bool TXLSFile::OptionsPrecisionAsDisplayed() { return Book().Globals().PrecisionAsDisplayed(); }

void TXLSFile::SetOptionsPrecisionAsDisplayed(bool Value) { Book().Globals().SetPrecisionAsDisplayed(Value); }

// This is the modified flag itself, not a separate setting: AddRange, the range setters and the
// comment setters turn it on.
bool TXLSFile::InvalidateFormulas() { return FIsFileModified; }

// Passing false also clears the mark left by earlier edits, so call it after the last edit if the
// flag is to stay off.
void TXLSFile::SetInvalidateFormulas(bool Value) { FIsFileModified = Value; }

bool TXLSFile::IsXltTemplate() { return Book().IsXltTemplate(); }

// Stored on the workbook object itself, not in its globals like the options above.
void TXLSFile::SetIsXltTemplate(bool Value) { Book().SetIsXltTemplate(Value); }

}  // namespace zoz
