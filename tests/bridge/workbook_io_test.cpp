// The window's Load and Save commands through the bridge, and the failures
// of both named after their file.
#include <stdexcept>

#include "BridgeTestSupport.h"
#include "TFileFailure.h"

using namespace bridge_test;
using tower2pad::TCellTable;

TEST(BridgeWorkbookIO, LoadFillsTheTableAndReportsProgress) {
    // The format settings are shared state, so each test sets them itself and does not depend on
    // the machine's locale or on the tests run before.
    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    TCellTable table(InputShape());
    tower2pad::TBridgeWorkbookIO io;
    std::vector<std::pair<size_t, size_t>> steps;
    io.Import(WideDataPath("corpus/writers/reactions-libreoffice.xls"), table,
              [&](size_t done, size_t total) { steps.emplace_back(done, total); });
    EXPECT_EQ(table.RowCount(), 192);
    EXPECT_EQ(table.ColCount(), 8);
    // The table is addressed column first, then row: this is column 2 of row 1.
    EXPECT_EQ(table.Cells(2, 1), u"R1");
    // There is one progress step for each of the 192 rows, counted from 1 up to the total. The
    // ASSERT keeps front and back from being called on an empty vector.
    ASSERT_EQ(steps.size(), 192u);
    EXPECT_EQ(steps.front(), (std::pair<size_t, size_t>{1, 192}));
    EXPECT_EQ(steps.back(), (std::pair<size_t, size_t>{192, 192}));
    // Without a progress handler too.
    TCellTable again(InputShape());
    io.Import(WideDataPath("corpus/writers/reactions-libreoffice.xls"), again, {});
    // Column 7 of row 191 is the last corner of the 192 by 8 table, so the second load must have
    // run to its end.
    EXPECT_EQ(again.Cells(7, 191), table.Cells(7, 191));
}

TEST(BridgeWorkbookIO, SaveAsksBeforeReplacingAndLeavesTheTable) {
    zoz::SetUserFormatSettings(zoz::InvariantFormatSettings());
    TScratch scratch;
    TCellTable table(OutputShape());
    table.SetCells(1, 3, u"121.27");
    // Export gets the table through a const reference, and the last checks confirm that its size
    // and text are unchanged.
    const TCellTable& output = table;
    tower2pad::TBridgeWorkbookIO io;
    int asked = 0;
    const auto refuse = [&](const std::u16string&) {
        ++asked;
        return false;
    };
    // The handler would refuse, so success here already shows that it was not consulted.
    EXPECT_TRUE(io.Export(output, scratch.WidePath("out.xls"), refuse));
    EXPECT_EQ(asked, 0);  // a new file: no question
    const std::string written = ReadBytes(scratch.Path("out.xls"));
    // The table must differ from the saved file now; otherwise an overwrite despite the refusal
    // would leave the same bytes and go unnoticed.
    table.SetCells(1, 3, u"0");
    // A refusal is reported as false and not as an exception.
    EXPECT_FALSE(io.Export(output, scratch.WidePath("out.xls"), refuse));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadBytes(scratch.Path("out.xls")), written);
    EXPECT_TRUE(io.Export(output, scratch.WidePath("out.xls"), [](const std::u16string&) { return true; }));
    const minijson::Value book = ReadWithXlrd(scratch.Path("out.xls"));
    // XlrdCell takes the row before the column, the reverse of the table's order. The text "0"
    // arrives as a number.
    EXPECT_EQ((*XlrdCell(book["sheets"][0], 3, 1))[3].Number, 0);
    EXPECT_EQ(table.RowCount(), 200);
    EXPECT_EQ(table.Cells(1, 3), u"0");
}

// A failed load or save named after its file: "FILE: MESSAGE", with the
// system's own "FILE: " not repeated.
TEST(FileFailure, NamesTheFileOnceBeforeTheMessage) {
    // The prefix is dropped only when it is the very file passed in, so "other.xls: " stays. An
    // empty message stays empty, and what() then ends after the colon and the space.
    const struct {
        std::u16string File;
        std::string Raised;
        std::string Message;
    } cases[] = {
        {u"in.xls", "The file \"\" is invalid", "The file \"\" is invalid"},
        {u"in.xls", "in.xls: No such file or directory", "No such file or directory"},
        {u"in.xls", "other.xls: No such file or directory", "other.xls: No such file or directory"},
        {u"Товар.xls", "Товар.xls: Not a directory", "Not a directory"},
        {u"in.xls", "", ""},
    };
    for (const auto& c : cases) {
        try {
            tower2pad::NamingTheFile(c.File, [&] { throw std::runtime_error(c.Raised); });
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "nothing raised for " << c.Raised;
        } catch (const tower2pad::EFileFailure& e) {
            EXPECT_EQ(e.FileName(), c.File);
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_EQ(std::string(e.what()), zoz::ToUtf8(c.File) + ": " + c.Message);
        }
    }
    // A callable that succeeds has its result passed through.
    EXPECT_EQ(tower2pad::NamingTheFile(u"in.xls", [] { return 7; }), 7);
    EXPECT_THROW(tower2pad::NamingTheFile(u"in.xls", [] { throw 1; }), int) << "a foreign kind passes unchanged";
}
