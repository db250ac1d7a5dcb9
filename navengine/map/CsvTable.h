// Comma-separated tables of the map data: the management and per-mesh tables, loaded
// whole, and the line splitter that every CSV reader of the map side uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCsvTable {
public:
    // One row: its fields in file order.
    using Row = std::vector<std::u16string>;

    // Most fields a line yields: the count is one byte.
    static constexpr int kMaxFields = 255;

    CCsvTable() = default;
    ~CCsvTable();
    CCsvTable(CCsvTable&&) noexcept = default;
    CCsvTable& operator=(CCsvTable&&) noexcept = default;

    // Appends the rows of a file (device path): CP932 text, or UTF-8 after a byte-order mark.
    // 1 when the file was read, 0 when it could not be (the table is then unchanged).
    int Load(const char16_t* path);
    // The same for the file's bytes.
    void LoadText(std::string_view bytes);

    // Splits a narrow, NUL-terminated line in place: outside a quoted section a comma ends
    // a field; a double quote opens a section (the field starts after it when it is the
    // field's first byte); inside, the next double quote closes the section and ends the
    // field's text. At most capacity (and at most 255) field pointers are stored and counted;
    // the rest of the line is still split. Returns the line's length on entry.
    static int SplitLine(char* line, char** fields, int capacity, std::uint8_t* count);

    // Appends the row (consumed); returns its index, the former row count.
    int AddRow(Row&& row);

    std::size_t GetRowCount() const { return m_rows.size(); }
    const Row& GetRow(std::size_t index) const { return m_rows.at(index); }
    const std::vector<Row>& Rows() const { return m_rows; }
    void RemoveAll() { m_rows.clear(); }

private:
    std::vector<Row> m_rows;
};
