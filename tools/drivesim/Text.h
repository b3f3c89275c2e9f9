#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// Names in a drive database are compared without regard to case.
inline std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Whether the text holds the word anywhere.
inline bool Mentions(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}
