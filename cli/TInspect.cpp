#include "TInspect.h"

#include <nlohmann/json.hpp>

#include "TFileFailure.h"
#include "zozUCoreMessages.h"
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

// What one key of the JSON holds, read from the file.
struct TKey {
    const char* Name;
    json (*Value)(TXLSFile& file);
};

// In the order they are written. A new key of a sheet is one more function.
constexpr TKey SheetKeys[] = {
    {"name", SheetName}, {"visible", SheetVisible}, {"worksheet", IsWorksheet}, {"rows", UsedRows},
    {"cols", UsedCols},  {"merged", MergedRanges},  {"formulas", Formulas},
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
