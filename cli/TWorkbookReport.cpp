#include "TWorkbookReport.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TFileFailure.h"
#include "zozUCoreMessages.h"
#include "zozUStreams.h"
#include "zozUXlsPictures.h"
#include "zozXLSAdapter.h"

namespace tower2pad::cli {

namespace {

using json = nlohmann::ordered_json;
using zoz::TXLSFile;

constexpr int JsonIndent = 2;

std::string Utf8(std::u16string_view text) { return zoz::ToUtf8(text); }

// A cell of the sheet, A1-style; row and column 1-based.
std::string CellName(int32_t row, int32_t col) { return Utf8(zoz::ColumnLetters(col)) + std::to_string(row); }

// A formula's text under "formula", or the engine's message under "error"
// when it cannot be decoded.
template <class Decode>
void AddFormula(json& entry, Decode&& decode) {
    try {
        entry["formula"] = Utf8(decode());
    } catch (const zoz::Exception& e) {
        entry["error"] = e.Message();
    }
}

// ---- The keys of a sheet, read from the active sheet ----

json SheetName(TXLSFile& file) { return Utf8(file.ActiveSheetName()); }

json SheetVisible(TXLSFile& file) { return file.ActiveSheetVisible() == zoz::TXlsSheetVisible::sv_Visible; }

json IsWorksheet(TXLSFile& file) { return file.IsWorksheet(file.ActiveSheet()); }

json UsedRows(TXLSFile& file) { return file.MaxRow(); }

json UsedCols(TXLSFile& file) { return file.MaxCol(); }

json MergedRanges(TXLSFile& file) {
    json ranges = json::array();
    for (int32_t i = 1; i <= file.CellMergedListCount(); ++i) {
        const zoz::TXlsCellRange r = file.GetCellMergedList(i);
        ranges.push_back(CellName(r.Top, r.Left) + ":" + CellName(r.Bottom, r.Right));
    }
    return ranges;
}

json Formulas(TXLSFile& file) {
    json formulas = json::array();
    for (int32_t row = 1; row <= file.MaxRow(); ++row) {
        for (int32_t i = 1; i <= file.ColIndexCount(row); ++i) {
            const int32_t col = file.ColByIndex(row, i);
            if (!file.GetCellValueX(row, col).IsFormula) continue;
            json entry{{"cell", CellName(row, col)}};
            AddFormula(entry, [&] { return file.GetCellFormula(row, col); });
            formulas.push_back(std::move(entry));
        }
    }
    return formulas;
}

// A cell range as A1 text: its first cell alone for one cell, else
// FIRST:LAST. 1-based.
std::string RangeName(const zoz::TXlsCellRange& r) {
    const std::string first = CellName(r.Top, r.Left);
    return r.Left == r.Right && r.Top == r.Bottom ? first : first + ":" + CellName(r.Bottom, r.Right);
}

const char* LinkKind(zoz::THyperLinkType type) {
    switch (type) {
        case zoz::THyperLinkType::hl_URL: return "url";
        case zoz::THyperLinkType::hl_LocalFile: return "file";
        case zoz::THyperLinkType::hl_UNC: return "unc";
        case zoz::THyperLinkType::hl_CurrentWorkbook: break;
    }
    return "local";
}

// Where a link leads: the place in the workbook for a link into it, else
// the address, with "#" and the place inside the target when it has one.
std::u16string LinkTarget(const zoz::THyperLink& link) {
    if (link.LinkType == zoz::THyperLinkType::hl_CurrentWorkbook) return link.TextMark;
    return link.TextMark.empty() ? link.Text : link.Text + u"#" + link.TextMark;
}

// Sets the key to the text unless it is empty.
void AddText(json& entry, const char* key, std::u16string_view text) {
    if (!text.empty()) entry[key] = Utf8(text);
}

// Every link of the sheet; a link whose record cannot be read is listed
// with the engine's message under "error" after what could be read.
json Hyperlinks(TXLSFile& file) {
    json links = json::array();
    for (int32_t i = 1; i <= file.HyperLinkCount(); ++i) {
        json entry = json::object();
        try {
            const zoz::TXlsCellRange r = file.GetHyperLinkCellRange(i);
            entry["cell"] = CellName(r.Top, r.Left);
            entry["range"] = RangeName(r);
            const zoz::THyperLink link = file.GetHyperLink(i);
            entry["kind"] = LinkKind(link.LinkType);
            entry["target"] = Utf8(LinkTarget(link));
            AddText(entry, "text", link.Description);
            AddText(entry, "frame", link.TargetFrame);
            AddText(entry, "tooltip", link.Hint);
        } catch (const zoz::Exception& e) {
            entry["error"] = e.Message();
        }
        links.push_back(std::move(entry));
    }
    return links;
}

// The manual page breaks of one direction: the number of the row (column)
// after each break, ascending.
template <int32_t Last, bool (TXLSFile::*Has)(int32_t)>
json PageBreaks(TXLSFile& file) {
    json breaks = json::array();
    for (int32_t line = 1; line <= Last; ++line)
        if ((file.*Has)(line)) breaks.push_back(line);
    return breaks;
}

// Every conditional format the sheet holds: its ranges as a spreadsheet
// lists them, blank between two, the range enclosing them and the number of
// its rules.
json ConditionalFormats(TXLSFile& file) {
    json formats = json::array();
    for (int32_t i = 1; i <= file.ConditionalFormatCount(); ++i) {
        const zoz::TXlsConditionalFormat format = file.GetConditionalFormat(i);
        std::string ranges;
        for (const zoz::TXlsCellRange& r : format.Ranges) ranges += (ranges.empty() ? "" : " ") + RangeName(r);
        formats.push_back({{"range", ranges}, {"bounds", RangeName(format.Bounds)}, {"rules", format.ConditionCount}});
    }
    return formats;
}

// Every comment of the sheet, row by row and left to right: its cell, its
// author and its text. A comment whose record cannot be read is listed with
// the engine's message under "error" after what could be read.
json Comments(TXLSFile& file) {
    json comments = json::array();
    constexpr int32_t LastRow = 65536;
    for (int32_t row = 1; row <= LastRow; ++row) {
        std::vector<std::pair<int32_t, int32_t>> columns;  // column and position in the row
        for (int32_t i = 0; i < file.GetCommentsCount(row); ++i) columns.emplace_back(file.GetCommentColumn(row, i), i);
        std::sort(columns.begin(), columns.end());
        for (const auto& [col, i] : columns) {
            json entry{{"cell", CellName(row, col)}};
            try {
                entry["author"] = Utf8(file.GetCommentAuthor(row, i));
                entry["text"] = Utf8(file.GetCommentText(row, i));
            } catch (const zoz::Exception& e) {
                entry["error"] = e.Message();
            }
            comments.push_back(std::move(entry));
        }
    }
    return comments;
}

const char* PictureType(zoz::TXlsImgTypes type) {
    switch (type) {
        case zoz::TXlsImgTypes::xli_Emf: return "emf";
        case zoz::TXlsImgTypes::xli_Wmf: return "wmf";
        case zoz::TXlsImgTypes::xli_Jpeg: return "jpeg";
        case zoz::TXlsImgTypes::xli_Png: return "png";
        case zoz::TXlsImgTypes::xli_Bmp: return "bmp";
        case zoz::TXlsImgTypes::xli_Unknown: break;
    }
    return "unknown";
}

std::string Hex(const zoz::TBytes& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 0xF];
    }
    return text;
}

// Every picture of the sheet in drawing order: the cells its anchor starts
// and ends in, its type, its own size in pixels (null when the picture does
// not say) and the MD5 digest of its bytes as the engine hands them out. A
// picture that cannot be read is listed with the engine's message under
// "error".
json Pictures(TXLSFile& file) {
    json pictures = json::array();
    for (int32_t i = 0; i < file.GetPicturesCount(-1); ++i) {
        json entry = json::object();
        try {
            zoz::TMemoryStream data;
            zoz::TXlsImgTypes type = zoz::TXlsImgTypes::xli_Unknown;
            zoz::TClientAnchor anchor;
            file.GetPicture(-1, i, data, type, anchor);
            entry["from"] = CellName(anchor.Row1, anchor.Col1);
            entry["to"] = CellName(anchor.Row2, anchor.Col2);
            entry["type"] = PictureType(type);
            const zoz::TStoredPicture picture{data.Data(), type};
            const std::optional<zoz::TPictureSize> size = zoz::PictureSize(picture);
            entry["width"] = size ? json(size->Width) : json(nullptr);
            entry["height"] = size ? json(size->Height) : json(nullptr);
            entry["md5"] = Hex(zoz::PictureDigest(data.Data()));
        } catch (const zoz::Exception& e) {
            entry["error"] = e.Message();
        }
        pictures.push_back(std::move(entry));
    }
    return pictures;
}

// What one key of the JSON holds, read from the file.
struct TKey {
    const char* Name;
    json (*Value)(TXLSFile& file);
};

// In the order they are written. A new key of a sheet is one more function.
constexpr TKey SheetKeys[] = {
    {"name", SheetName}, {"visible", SheetVisible}, {"worksheet", IsWorksheet}, {"rows", UsedRows},
    {"cols", UsedCols},  {"merged", MergedRanges},  {"formulas", Formulas},
    {"hyperlinks", Hyperlinks},
    {"comments", Comments},
    {"pictures", Pictures},
    {"hpagebreaks", PageBreaks<65536, &TXLSFile::HasHPageBreak>},
    {"vpagebreaks", PageBreaks<256, &TXLSFile::HasVPageBreak>},
    {"condformats", ConditionalFormats},
};

// ---- The keys of the workbook ----

json Sheets(TXLSFile& file) {
    json sheets = json::array();
    for (int32_t sheet = 1; sheet <= file.SheetCount(); ++sheet) {
        file.SetActiveSheet(sheet);
        json object = json::object();
        for (const TKey& key : SheetKeys) object[key.Name] = key.Value(file);
        sheets.push_back(std::move(object));
    }
    return sheets;
}

json Names(TXLSFile& file) {
    json names = json::array();
    for (int32_t index = 1; index <= file.RangeCount(); ++index) {
        json entry{{"name", Utf8(file.GetRangeShownName(index))}, {"sheet", nullptr}};
        if (const int32_t scope = file.GetRangeScope(index); scope > 0) {
            file.SetActiveSheet(scope);
            entry["sheet"] = Utf8(file.ActiveSheetName());
        }
        AddFormula(entry, [&] { return file.GetRangeFormula(index); });
        names.push_back(std::move(entry));
    }
    return names;
}

// A new key of the workbook is one more function.
constexpr TKey BookKeys[] = {
    {"sheets", Sheets},
    {"names", Names},
};

json Inspect(TXLSFile& file) {
    json book = json::object();
    for (const TKey& key : BookKeys) book[key.Name] = key.Value(file);
    return book;
}

}  // namespace

std::string InspectText(const TInspectJob& job) {
    TXLSFile file;
    file.Connect();
    const json book = NamingTheFile(job.Input, [&] {
        file.OpenFile(job.Input);
        return Inspect(file);
    });
    return book.dump(JsonIndent, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace tower2pad::cli
