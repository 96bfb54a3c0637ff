// The stacks formula text is built on: a stack of strings, and the same with
// the whitespace that waits for the next text pushed.
#pragma once

#include <cstddef>
#include <vector>

#include "zozUCoreMessages.h"

namespace zoz {

// Raises "String Stack is empty", the failure of taking from an empty stack.
[[noreturn]] void RaiseStringStackEmpty();

// A stack of strings. Its storage grows by 10 entries whenever it is full.
// Pop and Peek on an empty stack fail with "String Stack is empty".
class TStringStack {
public:
    static constexpr size_t kGrowBy = 10;

    void Push(WideString s);
    WideString Pop();
    const WideString& Peek() const;
    size_t Count() const noexcept { return FCount; }
    // True when the stack holds at least n entries.
    bool AtLeast(size_t n) const noexcept { return FCount >= n; }
    // Entries the storage holds without growing.
    size_t Capacity() const noexcept { return FItems.size(); }

private:
    void CheckNotEmpty() const;

    std::vector<WideString> FItems;
    size_t FCount = 0;
};

// A string stack with the whitespace pending for the next operand
// (FmSpaces), before an opening parenthesis (FmPreSpaces) and before a
// closing one (FmPostSpaces). Every Push clears all three.
class TFormulaStack : public TStringStack {
public:
    void Push(WideString s);

    WideString FmSpaces;
    WideString FmPreSpaces;
    WideString FmPostSpaces;
};

}  // namespace zoz
