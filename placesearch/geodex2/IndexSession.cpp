/*
 * Holds the process-wide index folder and opens files in it. A session copies the folder when
 * built, so a later SetIndexFolder does not affect a search already running on it.
 */
#include "IndexSession.h"

namespace geodex {

namespace {

std::optional<std::u16string>& Folder()
{
    static std::optional<std::u16string> folder;
    return folder;
}

} // namespace

void SetIndexFolder(const char16_t* folder)
{
    if (folder && *folder)
        Folder() = std::u16string(folder);
    else
        Folder().reset();
}

IndexSession::IndexSession(DataKind kind)
    : m_folder(Folder())
    , m_kind(kind)
{
    // Open adds its own backslash, so "D:\idx\" is stored as "D:\idx".
    if (m_folder && !m_folder->empty() && m_folder->back() == u'\\') m_folder->pop_back();
}

Code IndexSession::Open(IndexFile& file, std::string_view name, Module module, Step step) const
{
    if (!m_folder) return MakeCode(module, kStepNoFolder, kReasonOpen);
    std::u16string path = *m_folder + u'\\';
    // Widened byte by byte through unsigned char, so no character is sign-extended.
    for (char c : name)
        path += static_cast<char16_t>(static_cast<unsigned char>(c));
    return file.Open(path) ? kSuccess : MakeCode(module, step, kReasonOpen);
}

} // namespace geodex
