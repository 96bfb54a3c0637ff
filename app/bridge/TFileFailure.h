// A load or save that failed, told with the file it failed on, as the
// window's error box and tower2pad-cli show it.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tower2pad {

// what() is "FILE: MESSAGE": the file as the user named it, then the
// failure's own message (UTF-8).
class EFileFailure : public std::exception {
public:
    // A message that already starts with "FILE: " (the system's error about
    // that file) keeps only what follows.
    EFileFailure(std::u16string fileName, const std::string& message);

    const char* what() const noexcept override { return FWhat.c_str(); }
    const std::u16string& FileName() const noexcept { return FFileName; }
    // The failure's own message, without the file name.
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::u16string FFileName;
    std::string FMessage;
    std::string FWhat;
};

// Runs the load or save of fileName; an exception it raises leaves as an
// EFileFailure naming the file. Exceptions of a foreign kind pass unchanged.
template <class F>
decltype(auto) NamingTheFile(const std::u16string& fileName, F&& operation) {
    try {
        return std::forward<F>(operation)();
    } catch (const std::exception& e) {
        throw EFileFailure(fileName, e.what());
    }
}

}  // namespace tower2pad
