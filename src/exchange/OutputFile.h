#pragma once

#include <string>

namespace exchange {

// A file written beside its target under a temporary name and renamed over the target
// only when complete, so a failed or cancelled export leaves whatever file had the name
// before as it was. Dropped without commit(), the temporary file is removed.
class OutputFile {
public:
    explicit OutputFile(std::string target); // throws ExchangeError when it cannot be created
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const std::string &temporaryPath() const { return m_temporary; }

    // Buffered; throws ExchangeError naming the target when the disk refuses.
    void write(const char *data, size_t size);
    void write(const std::string &text) { write(text.data(), text.size()); }
    // Everything written out, then the file takes the target's name.
    void commit();
    // For content written by others into temporaryPath() (and synced by them when a file is
    // being replaced): just the rename.
    void commitWrittenFile();

private:
    void flush();
    void writeOut(const char *data, size_t size);
    [[noreturn]] void fail(int error);
    void replaceTarget(bool sync);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::string m_buffer;
    bool m_committed = false;
};

} // namespace exchange
