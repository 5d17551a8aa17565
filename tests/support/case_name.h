#pragma once

#include <cctype>
#include <string>

// The name of a test made from its case's name: what may not stand in a test name becomes "_".
inline std::string case_name(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
