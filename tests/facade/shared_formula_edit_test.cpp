// A workbook whose cells share formulas, edited through the file facade and
// saved: overwriting the first cell of a shared block leaves every other
// cell of the block its own formula. python3-xlrd's formula decompiler
// reads those cells of the saved file as it reads them in the original, and
// LibreOffice, computing the saved file afresh, finds the values the
// formulas give.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "FacadeTestSupport.h"
#include "SpreadsheetPeers.h"

namespace zoz::facadetest {
namespace {

// What python3-xlrd's decompiler reads of each formula cell, by sheet, row and column.
std::map<std::string, std::string> PeerFormulas(const fs::path& file) {
    const TCommandResult run = RunPeerScript("tests/workbook/xlrd_formulas.py", {file.string()});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    std::map<std::string, std::string> formulas;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
        const size_t text = line.rfind('\t');
        if (line.starts_with("shared\t") || text == std::string::npos) continue;
        formulas[line.substr(0, text)] = line.substr(text + 1);
    }
    return formulas;
}

// names-arrays-libreoffice.xls, sheet Loads: C1:C20 share =A1*B1+1 and
// D1:D20 share =SUM($A$1:A1). C1 becomes 99 and A2 becomes 10.
class OverwrittenSharedBlock : public ::testing::Test {
protected:
    void SetUp() override {
        TXLSFile file;
        file.Connect();
        file.OpenFile(W(DataPath(kOriginal)));
        file.SetCellValue(1, 3, TVariant::FromDouble(99));
        file.SetCellValue(2, 1, TVariant::FromDouble(10));
        file.Save(true, W(FSaved));
    }
    static constexpr char kOriginal[] = "corpus/formulas/names-arrays-libreoffice.xls";
    TTempFolder FFolder;
    const fs::path FSaved = FFolder / "edited.xls";
};

TEST_F(OverwrittenSharedBlock, TheOtherCellsKeepTheirFormulas) {
    const auto before = PeerFormulas(DataPath(kOriginal));
    const auto after = PeerFormulas(FSaved);
    EXPECT_FALSE(after.contains("0\t0\t2")) << "C1 holds a number";
    EXPECT_EQ(after.at("0\t1\t2"), "A2*B2+1.0");
    for (int row = 1; row < 20; ++row) {
        const std::string cell = "0\t" + std::to_string(row) + "\t2";
        EXPECT_EQ(after.at(cell), before.at(cell)) << "C" << row + 1;
    }
    EXPECT_EQ(after.size() + 1, before.size()) << "every other formula stays";

    TXLSFile reread;
    reread.Connect();
    reread.OpenFile(W(FSaved));
    EXPECT_EQ(reread.GetCellFormula(1, 3), u"99");
    EXPECT_EQ(reread.GetCellFormula(2, 3), u"=A2*B2+1");
    EXPECT_EQ(reread.GetCellFormula(20, 3), u"=A20*B20+1");
    EXPECT_EQ(reread.GetCellFormula(20, 4), u"=SUM($A$1:A20)");
}

TEST_F(OverwrittenSharedBlock, LibreOfficeComputesTheKeptFormulas) {
    const testsupport::TPeerBook computed = testsupport::OpenedByLibreOffice(FSaved.string());
    const testsupport::TShownGrid shown =
        testsupport::ReadShownTsv(DataPath("corpus/formulas/names-arrays-libreoffice.values-Loads.tsv"));
    const testsupport::TShownGrid& loads = computed.at("Loads");
    EXPECT_EQ(testsupport::Shown(loads, 0, 2), "99");
    // A2 is 10: C2 = A2 * B2 + 1 and D2 = A1 + A2, from the values of B2 and A1.
    const double b2 = std::stod(testsupport::Shown(shown, 1, 1));
    const double a1 = std::stod(testsupport::Shown(shown, 0, 0));
    EXPECT_EQ(std::stod(testsupport::Shown(loads, 1, 2)), 10 * b2 + 1);
    EXPECT_EQ(std::stod(testsupport::Shown(loads, 1, 3)), a1 + 10);
    for (size_t row = 2; row < 20; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        EXPECT_EQ(testsupport::Shown(loads, row, 2), testsupport::Shown(shown, row, 2));
        EXPECT_EQ(std::stod(testsupport::Shown(loads, row, 3)),
                  std::stod(testsupport::Shown(shown, row, 3)) - std::stod(testsupport::Shown(shown, 1, 0)) + 10);
    }
}

}  // namespace
}  // namespace zoz::facadetest
