#pragma once

#include <QFile>
#include <QString>

namespace exam {

// The passage file, "data.txt" in the program directory, in Big5 (code page
// 950). Opening it throws exam::Error when it is missing, is not a regular
// file (a folder, a FIFO, a device) or cannot be opened; it never waits. It
// is closed by close() or, at the latest, when the object goes.
class PassageFile {
public:
    explicit PassageFile(const QString& programDirectory);

    const QString& path() const { return path_; }

    // The first field, read as a single string item by list input: up to the
    // first ASCII comma or line end, or, when it opens with a double quote,
    // up to the next double quote (the quotes are not kept). Line ends never
    // enter it. Reads only as many bytes as the field needs. Throws
    // exam::Error when the file is empty or cannot be read.
    QString readField();

    void close() { file_.close(); }

private:
    QString path_;
    QFile file_;
};

} // namespace exam
