// The index folder (the library's only lasting state) and the working state of one call.
#pragma once

#include "IndexFile.h"
#include "ResultCode.h"

#include <optional>
#include <string>
#include <string_view>

namespace geodex {

// Keeps a copy of the folder; null or empty forgets it.
void SetIndexFolder(const char16_t* folder);

// Which position index a position search walks.
enum class DataKind { Address = 0, Estab = 1 };

// Created on entry to a search: a copy of the folder with one trailing backslash removed.
class IndexSession {
public:
    explicit IndexSession(DataKind kind = DataKind::Address);

    DataKind Kind() const { return m_kind; }
    bool HasFolder() const { return m_folder.has_value(); }

    // Opens folder\name; the code of the step with reason 110 when it cannot be opened
    // (also when no folder was set: no path is touched then).
    Code Open(IndexFile& file, std::string_view name, Module module, Step step) const;

private:
    std::optional<std::u16string> m_folder;
    DataKind m_kind;
};

} // namespace geodex
