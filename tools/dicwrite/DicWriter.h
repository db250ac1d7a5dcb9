// Writes braille dictionary index files (.dic) from a small text source. Used to build the
// sample dictionaries, test dictionaries and benchmark data; it shares no code with the reader.
//
// Source: lines "key value" (dic, serial, mode, cells, width, k), then one line per record in
// file order, "word|flag|body" (flag empty or one digit; word in index form, body in braille
// ASCII); a line that begins with "|" continues the body of the record before it. Lines that
// begin with "//" and empty lines are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dicwrite {

struct DicRecord {
    std::string word; // may carry a tail ("-target", "#1", "8#...")
    int flag = -1; // -1 none, else 0 to 9
    std::string body;
};

struct DicSource {
    int dicNo = 0;
    int serial = 0;
    int mode = 0; // 20: cross references
    int cellsPerBlock = 64;
    int recordWidth = 32;
    int k = 11; // the group count stands in field k + 1
    std::vector<DicRecord> records;
};

bool ParseDicSource(std::string_view text, DicSource& out, std::string& error);

// The file's bytes. Records whose body needs more than one block get flag-9 records after them
// for the further blocks. False, with a reason, for a record that does not fit or an initial
// whose records are not together.
bool WriteDic(const DicSource& source, std::string& bytes, std::string& error);

} // namespace dicwrite
