/*
 * Separates the file name from a failure's message, so a message already starting with the name
 * does not repeat it.
 */
#include "TFileFailure.h"

#include "zozUCoreMessages.h"

namespace tower2pad {

EFileFailure::EFileFailure(std::u16string fileName, const std::string& message) : FFileName(std::move(fileName)) {
    const std::string named = zoz::ToUtf8(FFileName) + ": ";
    FMessage = message.starts_with(named) ? message.substr(named.size()) : message;
    FWhat = named + FMessage;
}

}  // namespace tower2pad
