#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace engine::testing {

// A file with the given text for one test, in a folder of this process's own; removed (and
// the folder once empty) afterwards.
struct TempFile {
    TempFile(const std::string& folder, const std::string& name, const std::string& text)
        : path(std::filesystem::temp_directory_path() /
               (folder + "-" + std::to_string(::getpid())) / name) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(path.parent_path(), ignored);
    }
    std::filesystem::path path;
};

}  // namespace engine::testing
