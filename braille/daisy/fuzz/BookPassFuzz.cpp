// libFuzzer entry for the book pass over one volume of the kind DAISY_FUZZ_KIND (0 BES, 1
// BET): the input is the volume's bytes, converted into a scratch folder. The result must be
// one of the pass's codes, and every file of a finished book must parse as XML.
#include "BookPass.h"
#include "ConvertFolder.h"
#include "ConvertJob.h"
#include "FolderPath.h"
#include "winfile.h"

#include <expat.h>

#include <cstdlib>
#include <string>

namespace {

bool ParsesAsXml(const std::u16string& path)
{
    std::string bytes;
    if (!ReadDeviceFile(path, bytes)) return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = CreateDirectoryPath(u"\\flashdisk\\fuzz\\out\\") != 0;
    if (!ready) return 0;
    const char16_t* volume = DAISY_FUZZ_KIND == 1 ? u"\\flashdisk\\fuzz\\v.bet" : u"\\flashdisk\\fuzz\\v.bes";
    if (!ReplaceDeviceFile(volume, std::string(reinterpret_cast<const char*>(data), size), false)) return 0;
    daisy::ConvertJob job;
    job.kind = DAISY_FUZZ_KIND;
    job.inputPaths = { DAISY_FUZZ_KIND == 1 ? "\\flashdisk\\fuzz\\v.bet" : "\\flashdisk\\fuzz\\v.bes" };
    job.outputFolder = "\\flashdisk\\fuzz\\out";
    job.title = "fuzz";
    job.volumeLabel = "1";
    job.templateFolder = "\\flashdisk\\program";
    job.textToUtf8 = daisy::AnsiToUtf8;
    const int result = daisy::ConvertRudIzIrado(job);
    if (result < 0 || (result > daisy::kPassEmptyVolume && result != daisy::kPassNoMemory)) std::abort();
    if (result != daisy::kPassOk) return 0;
    for (const char16_t* name : { u"Bindery00001.xml", u"Bindery00001.smil", u"Bindery.ncx", u"Bindery.opf" })
        if (!ParsesAsXml(std::u16string(u"\\flashdisk\\fuzz\\out\\") + name)) std::abort();
    return 0;
}
