#include "NameReader.h"

#include "Sjis.h"

#include <cstring>
#include <vector>

namespace geodex {

Code ReadNameAt(
    const IndexFile& file, std::uint64_t offset, std::size_t max, std::string* name, Module module, Step step)
{
    std::vector<char> buffer(max + 1);
    std::size_t got = 0;
    if (Code code = file.ReadAt(offset, buffer.data(), buffer.size(), &got, module, step)) return code;
    if (got == 0) return MakeCode(module, step, kReasonRead);
    std::string_view text(buffer.data(), got);
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    else
        text = text.substr(0, CutLength(text, max));
    name->assign(text);
    return kSuccess;
}

void CopyToField(std::string_view text, char* field, std::size_t fieldSize)
{
    if (fieldSize == 0) return;
    std::size_t length = CutLength(text, fieldSize - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace geodex
