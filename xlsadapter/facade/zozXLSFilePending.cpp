// The operations of TXLSFile that need engine parts still missing: page
// breaks, comment texts, hyperlinks, auto filters, autofit and the
// clipboard. Each raises "<operation> is not supported yet".
#include <string>

#include "zozXLSAdapter.h"

namespace zoz {

// Operations that return a value have no return statement of their own and rely on this function
// never returning. Callers get an Exception, not a default result.
void RaiseNotSupportedYet(std::string_view Operation) {
    // The view is copied into a std::string so that the text can be appended; "AutofitRow" gives
    // "AutofitRow is not supported yet".
    throw Exception(std::string(Operation) + " is not supported yet");
}

// ---- Page breaks ----

void TXLSFile::MakePageBreaks(const WideString&) { RaiseNotSupportedYet("MakePageBreaks"); }
void TXLSFile::InsertHPageBreak(int32_t) { RaiseNotSupportedYet("InsertHPageBreak"); }
void TXLSFile::InsertVPageBreak(int32_t) { RaiseNotSupportedYet("InsertVPageBreak"); }
void TXLSFile::DeleteHPageBreak(int32_t) { RaiseNotSupportedYet("DeleteHPageBreak"); }
void TXLSFile::DeleteVPageBreak(int32_t) { RaiseNotSupportedYet("DeleteVPageBreak"); }
bool TXLSFile::HasHPageBreak(int32_t) { RaiseNotSupportedYet("HasHPageBreak"); }
bool TXLSFile::HasVPageBreak(int32_t) { RaiseNotSupportedYet("HasVPageBreak"); }

// ---- Comments ----

void TXLSFile::AssignComment(int32_t, int32_t, const WideString&) { RaiseNotSupportedYet("AssignComment"); }
void TXLSFile::SetCellComment(int32_t, int32_t, const WideString&, const TImageProperties&) {
    RaiseNotSupportedYet("SetCellComment");
}

// ---- Hyperlinks ----

int32_t TXLSFile::HyperLinkCount() { RaiseNotSupportedYet("HyperLinkCount"); }
// No index is examined, so an index of 0 and a valid one end in the same exception. The same holds
// for the other hyperlink operations, and no THyperLink is ever built.
THyperLink TXLSFile::GetHyperLink(int32_t) { RaiseNotSupportedYet("GetHyperLink"); }
void TXLSFile::SetHyperLink(int32_t, const THyperLink&) { RaiseNotSupportedYet("SetHyperLink"); }
TXlsCellRange TXLSFile::GetHyperLinkCellRange(int32_t) { RaiseNotSupportedYet("GetHyperLinkCellRange"); }
void TXLSFile::SetHyperLinkCellRange(int32_t, const TXlsCellRange&) { RaiseNotSupportedYet("SetHyperLinkCellRange"); }
void TXLSFile::AddHyperLink(const TXlsCellRange&, const THyperLink&) { RaiseNotSupportedYet("AddHyperLink"); }
void TXLSFile::DeleteHyperLink(int32_t) { RaiseNotSupportedYet("DeleteHyperLink"); }

// ---- Autofit and auto filters ----

void TXLSFile::AutofitRow(int32_t, int32_t, bool, bool, double) { RaiseNotSupportedYet("AutofitRow"); }
void TXLSFile::AutofitCol(int32_t, int32_t, bool, double) { RaiseNotSupportedYet("AutofitCol"); }
void TXLSFile::AutofitRowsOnWorkbook(bool, bool, double) { RaiseNotSupportedYet("AutofitRowsOnWorkbook"); }
// Arguments are unnamed because none is read; the exception comes before any look at the active
// sheet, and nothing in the workbook changes.
void TXLSFile::SetAutoFilter(int32_t, int32_t, int32_t) { RaiseNotSupportedYet("SetAutoFilter"); }
void TXLSFile::RemoveAutoFilter() { RaiseNotSupportedYet("RemoveAutoFilter"); }
bool TXLSFile::HasAutoFilter() { RaiseNotSupportedYet("HasAutoFilter"); }
// Both overloads pass the same text, so the message does not tell which of them was called.
bool TXLSFile::HasAutoFilter(int32_t, int32_t) { RaiseNotSupportedYet("HasAutoFilter"); }
TXlsCellRange TXLSFile::GetAutoFilterRange() { RaiseNotSupportedYet("GetAutoFilterRange"); }

// ---- Clipboard ----

void TXLSFile::CopyToClipboard() { RaiseNotSupportedYet("CopyToClipboard"); }
// The range version reports the same operation name as the version without arguments.
void TXLSFile::CopyToClipboard(const TXlsCellRange&) { RaiseNotSupportedYet("CopyToClipboard"); }
void TXLSFile::PasteFromClipboard(int32_t, int32_t) { RaiseNotSupportedYet("PasteFromClipboard"); }

}  // namespace zoz
