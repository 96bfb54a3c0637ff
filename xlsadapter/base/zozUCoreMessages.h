// Exception types of the engine, message formatting and raising, internal
// checks, and the text routines that every unit shares.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "zozXlsMessages.h"

namespace zoz {

// Engine texts are UTF-16, like the characters BIFF8 stores.
using WideString = std::u16string;

// The general exception: one finished message, UTF-8 encoded.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// Common base of the engine's own exception types; never raised by itself.
class EExcelException : public Exception {
protected:
    using Exception::Exception;
};

// Raised by the formula token walkers on a token they do not support.
class ETokenException : public EExcelException {
public:
    explicit ETokenException(int32_t token);
    int32_t Token() const noexcept { return FToken; }

private:
    int32_t FToken;
};

// A failed internal check. It unwinds like any other failure.
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// One argument of a message: an integer or a text.
class FmtArg {
public:
    FmtArg(int v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(long v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(long long v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(unsigned v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(unsigned long v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(unsigned long long v) : FValue(static_cast<int64_t>(v)) {}
    FmtArg(const char* v) : FValue(std::string(v)) {}
    FmtArg(std::string_view v) : FValue(std::string(v)) {}
    FmtArg(const std::string& v) : FValue(v) {}
    FmtArg(std::u16string_view v);
    FmtArg(const std::u16string& v) : FmtArg(std::u16string_view(v)) {}
    FmtArg(const char16_t* v) : FmtArg(std::u16string_view(v)) {}

    const std::variant<int64_t, std::string>& Value() const noexcept { return FValue; }

private:
    std::variant<int64_t, std::string> FValue;
};

// Fills %s, %d, %x and %<width>x in order; "%%" is a literal percent sign.
std::string FormatMsg(std::string_view format, std::initializer_list<FmtArg> args);

// The finished text of a table entry.
std::string MsgFmt(Msg id, std::initializer_list<FmtArg> args = {});

[[noreturn]] void RaiseMsg(Msg id, std::initializer_list<FmtArg> args);

// Raises the general exception with the entry's text filled with the arguments.
template <typename... Args>
[[noreturn]] void Raise(Msg id, const Args&... args) {
    RaiseMsg(id, {FmtArg(args)...});
}

// An internal check: a condition that only a fault inside the engine or a
// damaged record can break. Failing raises EAssertionFailed with the text.
inline void XlsCheck(bool condition, Msg text = Msg::ChkAssertionFailure) {
    if (!condition) [[unlikely]]
        throw EAssertionFailed(std::string(MsgText(text)));
}

// ---- Text routines ----

std::string ToUtf8(std::u16string_view text);
// Appends ToUtf8(text) to out.
void AppendUtf8(std::string& out, std::u16string_view text);
WideString FromUtf8(std::string_view text);
// The text of a table entry as engine text.
const WideString& MsgWide(Msg id);

// True when a character of the text has a code above 255.
bool NeedsWideChars(std::u16string_view text);
// Each character becomes its low byte.
std::string NarrowLowBytes(std::u16string_view text);
// Writes one byte per character at the offset; a character above 255 becomes "?".
void StoreNarrow(std::span<uint8_t> data, size_t offset, std::u16string_view text);
// Each byte becomes the character with the same code.
WideString WidenBytes(std::span<const uint8_t> bytes);

// Upper-casing by the Unicode rules of the user's locale.
WideString UpperCase(std::u16string_view text);
// UpperCase(a) == UpperCase(b), without making either.
bool EqualUpperCase(std::u16string_view a, std::u16string_view b);

// Column letters of a 1-based column number: 1 is "A", 27 "AA", 256 "IV".
WideString ColumnLetters(int column);

}  // namespace zoz
