/*
 * Checks that message texts are filled with their arguments and reach the catcher in the right
 * exception type. The formatting tests go through MsgFmt, which takes a message id, or FormatMsg,
 * which takes the text itself; the exception tests throw directly, through Raise or through
 * XlsCheck, and compare the text caught.
 */
#include <gtest/gtest.h>

#include "zozUCoreMessages.h"

using namespace zoz;

namespace {

struct FormatCase {
    Msg id;
    std::vector<FmtArg> args;
    const char* expected;
};

// MsgFmt is called with a braced list, whose length is fixed in the source, so the vector is
// spread out by size. The default passes four arguments, the most a case may have.
std::string Fill(Msg id, const std::vector<FmtArg>& a) {
    switch (a.size()) {
        case 0: return MsgFmt(id);
        case 1: return MsgFmt(id, {a[0]});
        case 2: return MsgFmt(id, {a[0], a[1]});
        case 3: return MsgFmt(id, {a[0], a[1], a[2]});
        default: return MsgFmt(id, {a[0], a[1], a[2], a[3]});
    }
}

}  // namespace

TEST(MessageFormatting, FillsPlaceholdersInOrder) {
    // Token ids are padded with a blank to two hex digits, so 5 gives "0x 5", while 0x1234 is not
    // cut. 5000000000 needs more than 32 bits.
    const FormatCase cases[] = {
        {Msg::ErrBadToken, {5}, "Error reading formula, Token Id: 0x 5 is not supported"},
        {Msg::ErrBadToken, {0xA2}, "Error reading formula, Token Id: 0xA2 is not supported"},
        {Msg::ErrBadToken, {0x1234}, "Error reading formula, Token Id: 0x1234 is not supported"},
        {Msg::ErrInvalidRecordId, {0x0203}, "Record with ID 0x203 is invalid"},
        {Msg::ErrBadFormula, {10, 3, 0x5}, "Formula at Row 10, column 3 is not supported. Token Id: 0x 5"},
        {Msg::ErrTooManyEntries, {-1, 255}, "Too many entries for this kind of record (-1 out of a maximum of 255)"},
        {Msg::ErrEndOfStream, {int64_t{5000000000}}, "End of stream reached with 5000000000 bytes left to read"},
        {Msg::ErrIndexOutOfRange, {7, "ActiveSheet", 1, 3},
         "The index \"7\" of the property \"ActiveSheet\" is not in the range 1-3"},
        {Msg::ErrDuplicatedSheetName, {std::u16string(u"Лист1")}, "Sheet name already exists: Лист1"},
        {Msg::ErrReadingRecord, {}, "Error reading record"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.id, c.args), c.expected);
}

TEST(MessageFormatting, MissingArgumentsLeaveTheirPlaceEmpty) {
    EXPECT_EQ(FormatMsg("a %s b %d", {}), "a  b ");
    // A doubled percent sign gives one; %q is no known placeholder and stays as written.
    EXPECT_EQ(FormatMsg("100%% %q", {}), "100% %q");
}

TEST(Exceptions, TokenExceptionCarriesTokenAndMessage) {
    try {
        throw ETokenException(0x5);
    } catch (const EExcelException& e) {
        const auto* token = dynamic_cast<const ETokenException*>(&e);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->Token(), 5);
        EXPECT_STREQ(e.what(), "Error reading formula, Token Id: 0x 5 is not supported");
    }
}

TEST(Exceptions, RaiseThrowsTheGeneralException) {
    try {
        Raise(Msg::ErrInvalidSheetName, u"Data");
        // Reached only if Raise returns; without it the test would then pass unchecked.
        FAIL();
    } catch (const EExcelException&) {
        FAIL() << "a raised message is not an engine-specific exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid sheet name: \"Data\"");
    }
}

TEST(Exceptions, FailedCheckRaisesItsText) {
    EXPECT_NO_THROW(XlsCheck(true, Msg::ChkRefsPositive));
    try {
        XlsCheck(false, Msg::ChkRefsPositive);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Refs should be >0");
    }
}
