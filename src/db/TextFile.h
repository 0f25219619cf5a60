#pragma once
// Text files in the Windows ANSI code page (Windows-1252) with CR LF line ends: the settings
// file, the payroll export file, the corrections summary.
//
// Conversion goes through glibc iconv. Reading accepts CR LF and LF-only line ends and a last
// line without its end; the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read
// as the control characters of the same number, as Windows reads them, and are written back as
// those bytes. Writing puts CR LF after every line. A character that 1252 cannot represent is
// an error (EInOutError naming the file and the character), never replaced by another.
//
// A file that starts with the UTF-8 byte-order mark (as some editors save it) is read without the
// mark, its text as UTF-8; bytes that are not UTF-8 then are an error naming the file.
//
// Errors: EInOutError, naming the file, when it cannot be opened, read or written.
//
// A TextFile is used like the original's text files: open for reading and take lines until the
// end, or rewrite (create or empty) and write lines; the destructor closes it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class TextFile
{
public:
    explicit TextFile(QString fileName);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    const QString& fileName() const { return m_fileName; }

    // Opens the file for reading, from its first line.
    void reset();
    // Creates the file, or empties it when it exists, for writing.
    void rewrite();
    // Opens the file for writing after its last byte (creates it when missing).
    void append();
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // True when no line is left to read.
    bool atEnd() const;
    // The next line without its line end; empty text once the end is reached.
    QString readLine();
    // Writes the line and CR LF; the bytes reach the file at once.
    void writeLine(const QString& line);

    // The whole file as lines.
    static QStringList readLines(const QString& fileName);
    // Creates (or replaces) the file with the lines, each followed by CR LF.
    static void writeLines(const QString& fileName, const QStringList& lines);
    // The same, written to a temporary file in the same folder that is then renamed over the
    // file: a crash or a full disk leaves the old file whole, never half of the new one. An
    // existing file that may not be written is refused as writeLines() refuses it.
    static void replaceLines(const QString& fileName, const QStringList& lines);

    // Windows-1252 bytes of `text`; raises EInOutError naming `fileName` for a character 1252
    // cannot represent.
    static QByteArray encode(const QString& text, const QString& fileName = QString());
    // Text of Windows-1252 bytes.
    static QString decode(const QByteArray& bytes, const QString& fileName = QString());

private:
    void openWith(QIODevice::OpenMode mode, const char* what);
    void requireOpen(QIODevice::OpenModeFlag mode) const;
    [[noreturn]] void fail(const QString& what) const;

    QString m_fileName;
    QFile m_file;
    QString decodeRead(const QByteArray& bytes) const;

    QByteArray m_content; // the file's bytes while reading, without a byte-order mark
    bool m_utf8 = false;  // the file started with the UTF-8 byte-order mark
    qsizetype m_pos = 0;
};
