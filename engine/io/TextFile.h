#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The text of a whole file that a user hands the program (a script, a settings file), or why
// it cannot be had. Only regular files are read, so a FIFO cannot block the start and a device
// such as /dev/zero cannot fill the memory; a file over `maxBytes` is refused as well.
struct TextFileResult {
    std::optional<std::string> text;
    std::string error;  // why there is no text ("it is a directory", the system's words)
};

TextFileResult ReadTextFile(const std::filesystem::path& path, size_t maxBytes);

// "1 MiB", "512 KiB", "300 bytes": a size limit as the messages and the README state it.
std::string SizeText(size_t bytes);

}  // namespace engine
