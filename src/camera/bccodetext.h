// A table of texts by numeric code, as the camera drivers show codes to people: one
// row per code, looked up by walking the table.
#pragma once

#include <QtGlobal>

#include <cstddef>

struct BcCodeText
{
    quint32 code;
    const char *text;
};

// The text of the code, or null when the table has none.
template<std::size_t N>
const char *codeText(const BcCodeText (&table)[N], quint32 code)
{
    for (const BcCodeText &entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}
