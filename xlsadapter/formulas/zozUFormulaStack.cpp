/*
 * Keeps strings in a vector that never shrinks, with a separate count marking the top, so slots
 * above the count are spare room for later pushes.
 */
#include "zozUFormulaStack.h"

#include <string>
#include <utility>

namespace zoz {

namespace {

// Not an entry of the message table: the text stands here.
constexpr const char* kStackEmpty = "String Stack is empty";

}  // namespace

void RaiseStringStackEmpty() { throw Exception(kStackEmpty); }

void TStringStack::Push(WideString s) {
    if (FCount == FItems.size()) FItems.resize(FItems.size() + kGrowBy);
    FItems[FCount++] = std::move(s);
}

void TStringStack::CheckNotEmpty() const {
    if (FCount == 0) RaiseStringStackEmpty();
}

WideString TStringStack::Pop() {
    CheckNotEmpty();
    // The slot stays in the vector, moved from, until a later Push assigns over it.
    return std::move(FItems[--FCount]);
}

const WideString& TStringStack::Peek() const {
    CheckNotEmpty();
    return FItems[FCount - 1];
}

void TFormulaStack::Push(WideString s) {
    // The text arrives by value, so clearing the whitespace fields afterwards cannot harm it.
    TStringStack::Push(std::move(s));
    FmSpaces.clear();
    FmPreSpaces.clear();
    FmPostSpaces.clear();
}

}  // namespace zoz
