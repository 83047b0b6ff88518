/*
 * Writes and reads whole files in binary mode, so text round-trips byte for byte, line endings
 * included.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline void writeText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
