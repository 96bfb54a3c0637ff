// Formula cells in an imported table: their stored results, or, with both
// formulas and cell properties imported, their formula texts.
#include <map>
#include <memory>

#include "BridgeTestSupport.h"
#include "FormulaSpelling.h"

using namespace bridge_test;
using tower2pad::TCellTable;

namespace {

// The formulas of the first sheet of a corpus workbook by (row, column).
std::map<std::pair<int, int>, std::u16string> FirstSheetFormulas(const std::string& name) {
    std::map<std::pair<int, int>, std::u16string> formulas;
    // The manifest is one flat list over all sheets, where each entry names its sheet. The sheet
    // of the first entry is taken as the first sheet.
    const minijson::Value manifest = minijson::ReadFile(DataPath("corpus/formulas/" + name + ".formulas.json"));
    const std::u16string first = manifest[0]["sheet"].Text;
    // The key is row first, then column, the reverse of the order Cells takes.
    for (const minijson::Value& f : manifest.Items)
        if (f["sheet"].Text == first) formulas[{f["row"].Int(), f["col"].Int()}] = f["formula"].Text;
    return formulas;
}

// Imports the file into a new table with the two options given. They are set before the import,
// and the bridge is gone by the time the caller gets the table.
std::unique_ptr<TCellTable> Imported(const std::string& file, bool properties, bool formulas) {
    auto table = std::make_unique<TCellTable>(InputShape());
    TBoundBridge bridge(*table);
    bridge.IO.Options.ImportCellProperties = properties;
    bridge.IO.Options.ImportFormulas = formulas;
    bridge.IO.XLSImport(zoz::FromUtf8(file));
    return table;
}

}  // namespace

TEST(FormulaImport, FormulaTextsComeWithFormulasAndCellPropertiesOnly) {
    // This test has no fixture to set the number and date formats, so a scope object does it.
    const TSettingsScope settings(zoz::InvariantFormatSettings());
    for (const char* name : {"formulas-xlwt", "formulas-libreoffice"}) {
        SCOPED_TRACE(name);
        const std::string file = DataPath(std::string("corpus/formulas/") + name + ".xls");
        const auto formulas = FirstSheetFormulas(name);
        // Guards against a manifest that is nearly empty, with which the comparisons below would
        // pass without testing much.
        ASSERT_GT(formulas.size(), 40u);
        // The import with both options off is the reference: it holds stored results only.
        const std::unique_ptr<TCellTable> resultTable = Imported(file, false, false);
        const std::unique_ptr<TCellTable> textTable = Imported(file, true, true);
        const TCellTable& results = *resultTable;
        const TCellTable& texts = *textTable;
        // Either option alone leaves the results.
        for (const auto& [properties, withFormulas] : {std::pair{false, true}, std::pair{true, false}}) {
            const std::unique_ptr<TCellTable> t = Imported(file, properties, withFormulas);
            for (int row = 0; row < t->RowCount(); ++row)
                for (int col = 0; col < t->ColCount(); ++col)
                    ASSERT_EQ(t->Cells(col, row), results.Cells(col, row)) << properties << " " << row << ", " << col;
        }
        // Counts the formulas whose text matches the manifest once both are brought to a common
        // spelling.
        int shown = 0;
        for (int row = 0; row < texts.RowCount(); ++row) {
            for (int col = 0; col < texts.ColCount(); ++col) {
                const auto formula = formulas.find({row, col});
                if (formula == formulas.end()) {
                    // A cell without a formula must look the same whatever the options are.
                    EXPECT_EQ(texts.Cells(col, row), results.Cells(col, row)) << row << ", " << col;
                    continue;
                }
                EXPECT_TRUE(texts.Cells(col, row).starts_with(u"=")) << row << ", " << col;
                EXPECT_FALSE(results.Cells(col, row).starts_with(u"=")) << row << ", " << col;
                // The writers spell one 3D reference differently: LibreOffice
                // keeps =SUM(Data:Трета!A1) as an area of one cell.
                shown += testsupport::Respelled(texts.Cells(col, row)) == testsupport::Respelled(formula->second);
            }
        }
        // For formulas-xlwt all formulas must match; for formulas-libreoffice one may differ,
        // because of the 3D reference. With 41 formulas that would mean at least 41 and 40
        // matches.
        EXPECT_GE(shown, static_cast<int>(formulas.size()) - (std::string(name) == "formulas-xlwt" ? 0 : 1));
    }
}
