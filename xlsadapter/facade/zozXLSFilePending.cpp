// The operations of TXLSFile that need engine parts still missing: formula
// parsing (cell formulas and new defined names), row and column insertion and
// deletion, page breaks, pictures, comment texts, hyperlinks, auto filters,
// autofit and the clipboard. Each raises "<operation> is not supported yet".
#include <string>

#include "zozXLSAdapter.h"

namespace zoz {

void RaiseNotSupportedYet(std::string_view Operation) {
    throw Exception(std::string(Operation) + " is not supported yet");
}

// ---- Formulas ----

void TXLSFile::SetCellFormula(int32_t, int32_t, const WideString&) { RaiseNotSupportedYet("SetCellFormula"); }

void TXLSFile::SetCellFormulaX(int32_t, int32_t, const WideString&, const TVariant&) {
    RaiseNotSupportedYet("SetCellFormulaX");
}

// ---- Defined names ----

// Building a NAME record from a range text needs the formula parser.
void TXLSFile::AddRange(const TXlsNamedRange&) { RaiseNotSupportedYet("AddRange"); }

// ---- Rows and columns ----

void TXLSFile::InsertAndCopyRows(int32_t, int32_t, int32_t, int32_t, bool) {
    RaiseNotSupportedYet("InsertAndCopyRows");
}
void TXLSFile::InsertAndCopyCols(int32_t, int32_t, int32_t, int32_t, bool) {
    RaiseNotSupportedYet("InsertAndCopyCols");
}
void TXLSFile::DeleteRows(int32_t, int32_t) { RaiseNotSupportedYet("DeleteRows"); }
void TXLSFile::DeleteCols(int32_t, int32_t) { RaiseNotSupportedYet("DeleteCols"); }
void TXLSFile::DeleteMarkedRows(const WideString&) { RaiseNotSupportedYet("DeleteMarkedRows"); }

// ---- Page breaks ----

void TXLSFile::MakePageBreaks(const WideString&) { RaiseNotSupportedYet("MakePageBreaks"); }
void TXLSFile::InsertHPageBreak(int32_t) { RaiseNotSupportedYet("InsertHPageBreak"); }
void TXLSFile::InsertVPageBreak(int32_t) { RaiseNotSupportedYet("InsertVPageBreak"); }
void TXLSFile::DeleteHPageBreak(int32_t) { RaiseNotSupportedYet("DeleteHPageBreak"); }
void TXLSFile::DeleteVPageBreak(int32_t) { RaiseNotSupportedYet("DeleteVPageBreak"); }
bool TXLSFile::HasHPageBreak(int32_t) { RaiseNotSupportedYet("HasHPageBreak"); }
bool TXLSFile::HasVPageBreak(int32_t) { RaiseNotSupportedYet("HasVPageBreak"); }

// ---- Pictures and comments ----

WideString TXLSFile::GetPictureName(int32_t, int32_t) { RaiseNotSupportedYet("GetPictureName"); }
void TXLSFile::AssignPicture(int32_t, int32_t, const TBytes&, TXlsImgTypes) { RaiseNotSupportedYet("AssignPicture"); }
void TXLSFile::AssignPicture(int32_t, int32_t, const TBytes&, TXlsImgTypes, const TImageProperties&, TXlsAnchorType) {
    RaiseNotSupportedYet("AssignPicture");
}
void TXLSFile::AssignPictureProperties(int32_t, int32_t, const TImageProperties&, TXlsAnchorType) {
    RaiseNotSupportedYet("AssignPictureProperties");
}
void TXLSFile::GetPicture(int32_t, int32_t, TStream&, TXlsImgTypes&, TClientAnchor&) {
    RaiseNotSupportedYet("GetPicture");
}
void TXLSFile::DeleteImage(int32_t) { RaiseNotSupportedYet("DeleteImage"); }
void TXLSFile::ClearImage(int32_t) { RaiseNotSupportedYet("ClearImage"); }
void TXLSFile::AddImage(const TBytes&, TXlsImgTypes, const TImageProperties&, TXlsAnchorType) {
    RaiseNotSupportedYet("AddImage");
}
void TXLSFile::AssignComment(int32_t, int32_t, const WideString&) { RaiseNotSupportedYet("AssignComment"); }
void TXLSFile::SetCellComment(int32_t, int32_t, const WideString&, const TImageProperties&) {
    RaiseNotSupportedYet("SetCellComment");
}

// ---- Hyperlinks ----

int32_t TXLSFile::HyperLinkCount() { RaiseNotSupportedYet("HyperLinkCount"); }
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
void TXLSFile::SetAutoFilter(int32_t, int32_t, int32_t) { RaiseNotSupportedYet("SetAutoFilter"); }
void TXLSFile::RemoveAutoFilter() { RaiseNotSupportedYet("RemoveAutoFilter"); }
bool TXLSFile::HasAutoFilter() { RaiseNotSupportedYet("HasAutoFilter"); }
bool TXLSFile::HasAutoFilter(int32_t, int32_t) { RaiseNotSupportedYet("HasAutoFilter"); }
TXlsCellRange TXLSFile::GetAutoFilterRange() { RaiseNotSupportedYet("GetAutoFilterRange"); }

// ---- Clipboard ----

void TXLSFile::CopyToClipboard() { RaiseNotSupportedYet("CopyToClipboard"); }
void TXLSFile::CopyToClipboard(const TXlsCellRange&) { RaiseNotSupportedYet("CopyToClipboard"); }
void TXLSFile::PasteFromClipboard(int32_t, int32_t) { RaiseNotSupportedYet("PasteFromClipboard"); }

}  // namespace zoz
