#pragma once

#include <exception>
#include <string>
#include <vector>

namespace quorlan {

// No candidate path of the native library could be opened.
class NativeLibraryUnavailable : public std::exception {
public:
    // One text per refused candidate, in the order tried: the path, ": " and
    // the loader's message.
    explicit NativeLibraryUnavailable(std::vector<std::string> failures);

    const std::vector<std::string> &failures() const { return failures_; }

    // "NativeLibraryUnavailable(a; b)"; what() gives the same.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    std::vector<std::string> failures_;
    std::string text_;
};

} // namespace quorlan
