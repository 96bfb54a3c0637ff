/*
 * Converts cell texts between the line ends of a table and those of a sheet, and reduces simple
 * HTML to plain text. The HTML path runs in two passes, line break tags first and the remaining
 * tags and entities second. Each conversion is one scan from left to right that builds a new
 * string.
 */
#include "zozGridText.h"

#include <algorithm>

namespace zoz {
namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

// The word must be given in lower case, since only the text is lowered, and only for A to Z. The
// position must not exceed the text's size, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::u16string_view text, size_t at, std::u16string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != word[i]) return false;
    return true;
}

WideString ReplaceLineBreakTags(std::u16string_view text) {
    static constexpr std::u16string_view kBreak = u"<br>";
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'<' && StartsWithNoCase(text, i, kBreak)) {
            out += u"\r\n";
            i += kBreak.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

struct TEntity {
    std::u16string_view Name;
    char16_t Char;
};

constexpr TEntity kEntities[] = {{u"&nbsp;", u' '}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};

WideString DropTags(std::u16string_view text) {
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'<') {
            const size_t close = text.find(u'>', i);
            if (close == std::u16string_view::npos) {
                out += text.substr(i);  // not a tag: an unclosed "<"
                break;
            }
            i = close + 1;
            continue;
        }
        if (c == u'&') {
            bool replaced = false;
            // The scan goes on behind a replaced entity, so its result is not decoded again:
            // "&amp;nbsp;" ends as "&nbsp;".
            for (const TEntity& e : kEntities) {
                if (StartsWithNoCase(text, i, e.Name)) {
                    out += e.Char;
                    i += e.Name.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

void MakeTableLineEnds(WideString& text, bool useUnicode) {
    // Most texts hold no line end at all; a plain scan finds that fastest.
    if (std::none_of(text.begin(), text.end(), [](char16_t c) { return c == CR || c == LF; })) return;
    WideString out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (useUnicode) {
            // In this mode a CR is put in front of a LF, and a lone CR stays as it is.
            if (c == LF) out += CR;
            out += c;
        } else if (c == CR || c == LF) {
            out += u"\r\n";
            // A CR LF pair counts as one line end; without this step its LF would add a second
            // one.
            if (c == CR && i + 1 < text.size() && text[i + 1] == LF) ++i;
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

// CR LF and a lone CR both become one LF, and a LF stays.
WideString SheetLineEnds(std::u16string_view text) {
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == CR) {
            out += LF;
            if (i + 1 < text.size() && text[i + 1] == LF) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

WideString PlainTextOfHtml(std::u16string_view text) {
    WideString out = ReplaceLineBreakTags(text);
    // Line breaks are already converted here, as DropTags would remove their tags without a trace.
    // Without a closing tag the text is not taken as markup, so "a < b" and even "&amp;" stay as
    // written.
    if (out.find(u"</") != WideString::npos) out = DropTags(out);
    return out;
}

bool IsRichText(std::u16string_view text) { return text.starts_with(u"{\\rtf"); }

}  // namespace zoz
