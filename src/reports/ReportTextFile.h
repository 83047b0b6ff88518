#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace reports {

// A file that could not be created or written.
class ReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A report's text file, written beside its target under a temporary name and renamed over it
// only by commit(), so that a cancelled or failed run leaves whatever file had the name
// before as it was. Dropped without commit(), the temporary file is removed.
class ReportTextFile {
public:
    explicit ReportTextFile(std::string target); // throws ReportFileError
    ~ReportTextFile();
    ReportTextFile(const ReportTextFile &) = delete;
    ReportTextFile &operator=(const ReportTextFile &) = delete;

    // One line, CR LF terminated.
    void writeLine(std::string_view text);
    void commit();

private:
    void flush();
    [[noreturn]] void fail(const char *action, int error);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace reports
