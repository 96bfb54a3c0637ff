// Formula texts compared up to the ways writers re-spell a formula without
// changing its meaning: letter case, blanks, and quotes around a sheet name.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The text with every letter outside string literals upper-cased, the
// blanks outside them dropped, and each quoted sheet prefix ('Other Sheet'!)
// written unquoted (OTHERSHEET!, a doubled quote inside as one). A leading
// "=" is kept.
inline std::u16string Respelled(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {  // a string literal, its doubled quotes included, as it is
            const size_t end = text.find(u'"', i + 1);
            const size_t last = end == std::u16string_view::npos ? text.size() - 1 : end;
            out.append(text.substr(i, last - i + 1));
            i = last;
            continue;
        }
        if (c == u'\'') {  // a quoted sheet name
            std::u16string name;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                if (text[j] != u'\'') {
                    name += text[j];
                } else if (j + 1 < text.size() && text[j + 1] == u'\'') {
                    name += u'\'';
                    ++j;
                } else {
                    break;
                }
            }
            out += Respelled(name);
            i = j;
            continue;
        }
        if (c == u' ') continue;
        out += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return out;
}

}  // namespace testsupport
