// Writing and reading back: an arbitrary list of text lines and numbers, written by each of the
// three ways the system writes a file (create_write, a staged file published as a new message,
// a staged file replacing the question file), gives exactly the bytes the writing rules say, and
// reads back as the same texts and numbers.
//
// The input is a list of items. A byte below 128 starts a text of that many bytes (line ends
// and end-of-file marks left out, as the system never writes them); a byte from 128 on starts a
// number, the four bytes after it.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/exchange_folder.h"
#include "reliability/fuzz/fuzz_support.h"
#include "reliability/fuzz/reading_model.h"

namespace {

struct Item {
    bool is_number;
    std::string text;
    int32_t number;
};

std::vector<Item> items_of(const uint8_t* data, size_t size) {
    std::vector<Item> items;
    size_t i = 0;
    while (i < size) {
        uint8_t head = data[i++];
        Item item{head >= 128, {}, 0};
        if (item.is_number) {
            uint32_t bits = 0;
            for (int k = 0; k < 4 && i < size; ++k) bits = bits << 8 | data[i++];
            item.number = static_cast<int32_t>(bits);
        } else {
            for (size_t k = 0; k < head && i < size; ++k, ++i)
                if (data[i] != '\r' && data[i] != '\n' && data[i] != 26) item.text += data[i];
        }
        items.push_back(item);
    }
    return items;
}

void write_items(TextLineFile& file, const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (item.is_number)
            file.write_number(item.number);
        else
            file.write_line(item.text);
    }
}

std::string file_content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void check_file(const std::string& path, const std::vector<Item>& items, const char* way) {
    std::string expected;
    for (const Item& item : items)
        expected += (item.is_number ? std::to_string(item.number) : item.text) + "\r\n";
    const std::string got = file_content(path);
    require(got == expected, std::string(way) + ": the file holds \"" + printable(got) +
                                 "\", expected \"" + printable(expected) + "\"");
    TextLineFile file;
    file.open_read(path);
    for (const Item& item : items) {
        if (item.is_number)
            require(file.read_number() == item.number, "a number read back");
        else
            require(file.read_line() == item.text, "a text read back");
    }
    require(file.at_end(), std::string(way) + ": more data than was written");
    file.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Item> items = items_of(data, size);
    TextLineFile file;

    const std::string plain = fuzz_folder() + "plain";
    file.create_write(plain);
    write_items(file, items);
    file.close();
    check_file(plain, items, "create_write");

    const std::string claimed = fuzz_folder() + "start1";
    unlink(claimed.c_str());
    file.create_staged(fuzz_folder());
    write_items(file, items);
    require(file.publish_new(claimed), "a free name was refused");
    require(!file.is_open(), "publish_new left the file open");
    check_file(claimed, items, "publish_new");

    const std::string question = fuzz_folder() + "vopros";
    file.create_staged(fuzz_folder());
    write_items(file, items);
    file.publish_replace(question);
    require(!file.is_open(), "publish_replace left the file open");
    check_file(question, items, "publish_replace");

    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz_folder())) {
        (void)entry;
        ++entries;
    }
    require(entries == 3, "a temporary file was left behind");
    return 0;
}
