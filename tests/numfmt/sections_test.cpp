// Splitting a format into sections, reading conditions and choosing the
// section for a value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zozUCoreMessages.h"
#include "zozUFormatSections.h"

using namespace zoz;

namespace {

// Checks the way from a number format to the section that shows a value. SplitSections cuts the
// format at its semicolons and tests the bracket conditions against the value, ReadCondition reads
// one such condition, and ChooseSection takes the split result and gives a section index and
// whether the minus sign is dropped. This helper turns the sections into UTF-8 strings, so that a
// row can compare both their number and their text.
std::vector<std::string> Sections(const char16_t* format, double value = 0) {
    const TFormatSections s = SplitSections(format, value);
    std::vector<std::string> out;
    for (int i = 0; i < s.Count; ++i) out.push_back(ToUtf8(s.Sections[static_cast<size_t>(i)]));
    return out;
}

using List = std::vector<std::string>;

}  // namespace

// The sections keep their quotes, backslashes and brackets, as splitting finds borders and removes
// nothing but the semicolons. An empty format still has one empty section, and "a;;" has three,
// two of them empty.
TEST(SplitSections, SeparatorsOutsideQuotesEscapesAndBrackets) {
    EXPECT_EQ(Sections(u""), List{""});
    EXPECT_EQ(Sections(u"0.00"), List{"0.00"});
    EXPECT_EQ(Sections(u"a;b"), List({"a", "b"}));
    EXPECT_EQ(Sections(u"a;;"), List({"a", "", ""}));
    EXPECT_EQ(Sections(u";;;"), List({"", "", "", ""}));
    EXPECT_EQ(Sections(u"a;b;c;d;e;f"), List({"a", "b", "c", "d"}));  // the fourth ";" ends the format
    EXPECT_EQ(Sections(u"\"x;y\";z"), List({"\"x;y\"", "z"}));
    EXPECT_EQ(Sections(u"\"x;y;z"), List{"\"x;y;z"});                // open quote to the end
    EXPECT_EQ(Sections(u"a\\;b;c"), List({"a\\;b", "c"}));
    EXPECT_EQ(Sections(u"a\\"), List{"a\\"});
    EXPECT_EQ(Sections(u"[;]a;b"), List({"[;]a", "b"}));
    EXPECT_EQ(Sections(u"[a;b"), List{"[a;b"});                       // a bracket without "]" runs to the end
}

TEST(SplitSections, ConditionsPerSection) {
    // Complement holds the negated result: -1 is below 0, so section 0 has it false, while -1 > 5
    // fails and section 1 has it true.
    const TFormatSections s = SplitSections(u"[<0]a;[>5]b;c", -1);
    EXPECT_TRUE(s.Conditions[0].Assigned);
    EXPECT_FALSE(s.Conditions[0].Complement);
    EXPECT_TRUE(s.Conditions[1].Assigned);
    EXPECT_TRUE(s.Conditions[1].Complement);
    EXPECT_FALSE(s.Conditions[2].Assigned);
    EXPECT_EQ(s.TrueSection, 0);

    // The first true section wins; a later condition of a section replaces
    // its earlier one.
    const TFormatSections both = SplitSections(u"[<0][>5]a;b", -1);
    // For -1, "<0" holds and makes section 0 the true one; ">5" then replaces the stored condition
    // and fails. TrueSection therefore stays 0 although the Complement kept for that section is
    // true.
    EXPECT_EQ(both.TrueSection, 0);
    EXPECT_TRUE(both.Conditions[0].Complement);
    EXPECT_EQ(SplitSections(u"[<0][>5]a;b", 10).TrueSection, 0);
    EXPECT_EQ(SplitSections(u"[>0]a;[>1]b", 10).TrueSection, 0);
    EXPECT_EQ(SplitSections(u"[>100]a;[>1]b", 10).TrueSection, 1);

    // Brackets inside quotes and escaped brackets hold no condition.
    EXPECT_FALSE(SplitSections(u"\"[<0]\"a", -1).Conditions[0].Assigned);
    EXPECT_FALSE(SplitSections(u"\\[<0]a", -1).Conditions[0].Assigned);
    // A condition needs two characters after "[".
    EXPECT_FALSE(SplitSections(u"a[<", -1).Conditions[0].Assigned);
    // Nothing after the fourth ";" is read.
    EXPECT_EQ(SplitSections(u"a;b;c;d;[<0]e", -1).TrueSection, -1);
}

TEST(ReadCondition, OperatorsAndMinusSuppression) {
    struct Case {
        const char16_t* Text;  // after "["
        double Value;
        bool Holds, SupressNeg, SupressNegComp;
    };
    // In these rows "<" and "<=" set SupressNegComp whatever the limit, and SupressNeg when the
    // limit is zero or below. With ">" and ">=" SupressNeg stays false, and SupressNegComp needs a
    // limit of zero or below: ">-1" has it, ">100" has not.
    const Case cases[] = {
        {u"<0]", -1, true, true, true},
        {u"<5]", 7, false, false, true},
        {u"<-5]", -7, true, true, true},
        {u"<=0]", 0, true, true, true},
        {u"<=5]", 5, true, false, true},
        {u"<>0]", 0, false, false, true},
        {u"<>0]", 3, true, false, true},
        {u"=1]", 1, true, true, false},
        {u"=1]", 2, false, true, false},
        {u">0]", 1, true, false, true},
        {u">100]", 50, false, false, false},
        {u">-1]", 0, true, false, true},
        {u">=0]", 0, true, false, true},
        {u">=10]", 9, false, false, false},
        {u"<1e2]", 99, true, false, true},
        {u"< 5 ]", 4, true, false, true},
        {u"<+5]", 4, true, false, true},
        {u"<.5]", 0.25, true, false, true},
        {u"=-0.5]x", -0.5, true, true, false},
    };
    for (const Case& c : cases) {
        const auto r = ReadCondition(c.Text, c.Value);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(r.has_value()) << ToUtf8(c.Text);
        EXPECT_TRUE(r->Assigned);
        EXPECT_EQ(!r->Complement, c.Holds) << ToUtf8(c.Text) << " " << c.Value;
        EXPECT_EQ(r->SupressNeg, c.SupressNeg) << ToUtf8(c.Text);
        EXPECT_EQ(r->SupressNegComp, c.SupressNegComp) << ToUtf8(c.Text);
    }
    // Among the refused texts are a missing operator, a missing number, a missing "]", a decimal
    // comma, an exponent without digits and a doubled sign. Spaces around the number pass above,
    // but "5 6" does not.
    for (const char16_t* text : {u"Red]", u"<]", u"<5", u"<1,5]", u"<abc]", u"<inf]", u"<nan]", u"<5e]", u"]", u"",
                                 u"<5 6]", u"<--5]", u"<h]"})
        EXPECT_FALSE(ReadCondition(text, 0).has_value()) << ToUtf8(text);
}

TEST(ChooseSection, ByValueSignCountAndConditions) {
    struct Case {
        const char16_t* Format;
        double Value;
        // Counted from zero, and it can lie one past the last section: "[<0]a" with 5 gives 1
        // though the format has one section.
        int Index;
        bool Supress;
    };
    const Case cases[] = {
        {u"a", -5, 0, false},            // one section keeps the minus sign
        {u"a;b", 5, 0, false},
        {u"a;b", 0, 0, false},
        {u"a;b", -5, 1, true},
        {u"a;b;c", 0, 2, false},
        {u"a;b;c", -5, 1, true},
        {u"a;b;c;d", 0, 2, false},
        {u"[<0]a", 5, 1, true},          // no second section: nothing shows it
        {u"[>100]a;b", 50, 1, false},    // SupressNegComp of ">100"
        {u"[>100]a;b", -50, 1, false},
        {u"[>=0]a;b", -50, 1, true},     // SupressNegComp of ">=0"
        {u"[<=-1]a;b", -3, 0, true},
        {u"[<=-1]a;b", -0.5, 1, true},
        {u"[=1]a;b;c", 0, 2, false},     // three sections: the comparison suppresses nothing
        {u"[<0]a;[>0]b;c", 0, 2, false},
        {u"a;[>0]b;c", -5, 2, false},    // section 2 has a condition: third section
        {u"a;[>0]b;[<-10]c;d", -5, 3, false},
        {u"a;[>0]b;[<-10]c;d", -50, 2, true},
    };
    for (const Case& c : cases) {
        // Both calls need the same value, because the split has already tested the conditions
        // against it.
        const TSectionChoice choice = ChooseSection(SplitSections(c.Format, c.Value), c.Value);
        EXPECT_EQ(choice.Index, c.Index) << ToUtf8(c.Format) << " " << c.Value;
        EXPECT_EQ(choice.SupressNeg, c.Supress) << ToUtf8(c.Format) << " " << c.Value;
    }
}
