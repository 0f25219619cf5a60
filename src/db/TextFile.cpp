/*
 * Reads and writes Windows-1252 text with CR LF line ends through iconv, with a UTF-8 path for
 * files that start with a byte-order mark. Opening for reading loads the whole file into
 * m_content, and readLine hands out lines by moving m_pos; writeLine sends each line straight to
 * the QFile and flushes it. encode and decode share convert(), whose callback decides what becomes
 * of each byte sequence iconv refuses: the five undefined 1252 codes pass through as the control
 * characters of the same number, anything else raises EInOutError. The static readLines,
 * writeLines and replaceLines convert the whole text in one piece.
 */
#include "db/TextFile.h"

#include "db/Errors.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace
{

// Bytes that Windows-1252 leaves undefined; Windows reads each as the C1 control character of
// the same number.
bool isUndefined1252(uint value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// One conversion descriptor for the length of a conversion.
class Iconv
{
public:
    // iconv_open returns (iconv_t)-1 on failure; ok() tests for it, and the destructor closes only
    // a real descriptor.
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence starting with `lead`.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // Any other lead byte counts as 4; the caller clips the length to the bytes left.
    return 4;
}

QString fileLabel(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(testo)") : fileName;
}

// Converts `in` with `cd`. A sequence iconv refuses is handed to `refused`, which appends its
// replacement to `out` and returns how many input bytes it took, or raises.
template <typename Refused> QByteArray convert(iconv_t cd, const QByteArray& in, Refused refused)
{
    QByteArray out;
    // Room for four output bytes per input byte plus a margin; when iconv still runs short (E2BIG)
    // the buffer doubles and the write position is rebuilt from its offset, since resize may move
    // the data.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // A result other than -1 means all the remaining input was converted.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut at the end.
        QByteArray replacement;
        // The callback returns how many input bytes it consumed; src and srcLeft advance by that
        // count once the replacement is copied in.
        const size_t taken = refused(src, srcLeft, replacement);
        const qsizetype used = dst - out.data();
        // Grows the buffer when the replacement plus a 16-byte margin would not fit, so the memcpy
        // below stays inside it.
        if (size_t(out.size() - used) < size_t(replacement.size()) + 16) {
            out.resize(out.size() * 2 + replacement.size());
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
        }
        memcpy(dst, replacement.constData(), size_t(replacement.size()));
        dst += replacement.size();
        dstLeft -= size_t(replacement.size());
        src += taken;
        srcLeft -= taken;
    }
    // Trims the unused tail down to the bytes actually written.
    out.resize(dst - out.data());
    return out;
}

} // namespace

// m_file is built from m_fileName, which is already set because m_fileName is declared before
// m_file in the class.
TextFile::TextFile(QString fileName) : m_fileName(std::move(fileName)), m_file(m_fileName) {}

TextFile::~TextFile()
{
    // Closes the QFile directly rather than through close(), so the destructor never raises on a
    // failed flush.
    m_file.close();
}

void TextFile::fail(const QString& what) const
{
    throw EInOutError(
        QStringLiteral("%1 il file %2: %3").arg(what, m_fileName, m_file.errorString()));
}

void TextFile::openWith(QIODevice::OpenMode mode, const char* what)
{
    // close() first drops any earlier content and flushes an earlier write, and may itself raise.
    close();
    if (!m_file.open(mode))
        fail(QString::fromUtf8(what));
}

void TextFile::reset()
{
    openWith(QIODevice::ReadOnly, "Impossibile aprire in lettura");
    // The whole file is kept in memory; readLine and readLines work on these bytes.
    m_content = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Impossibile leggere"));
    // Example: the bytes EF BB BF 41 leave m_content as the single byte 41, later decoded as
    // UTF-8.
    m_utf8 = m_content.startsWith("\xEF\xBB\xBF");
    if (m_utf8)
        m_content.remove(0, 3);
    m_pos = 0;
}

void TextFile::rewrite()
{
    openWith(QIODevice::WriteOnly | QIODevice::Truncate, "Impossibile creare");
}

void TextFile::append()
{
    openWith(QIODevice::WriteOnly | QIODevice::Append, "Impossibile aprire in scrittura");
}

void TextFile::close()
{
    // Content and position are cleared even when the file is not open, so a closed TextFile has
    // nothing left to read.
    m_content.clear();
    m_pos = 0;
    if (!m_file.isOpen())
        return;
    const bool writing = m_file.openMode() & QIODevice::WriteOnly;
    // The flush is where a write failure shows up, because QFile::close() reports nothing.
    const bool flushed = !writing || m_file.flush();
    m_file.close();
    if (!flushed)
        fail(QStringLiteral("Impossibile scrivere"));
}

void TextFile::requireOpen(QIODevice::OpenModeFlag mode) const
{
    if (!m_file.isOpen() || !(m_file.openMode() & mode))
        throw EInOutError(QStringLiteral("Il file %1 non è aperto in %2")
                              .arg(m_fileName, mode == QIODevice::ReadOnly
                                                   ? QStringLiteral("lettura")
                                                   : QStringLiteral("scrittura")));
}

bool TextFile::atEnd() const
{
    requireOpen(QIODevice::ReadOnly);
    return m_pos >= m_content.size();
}

QString TextFile::decodeRead(const QByteArray& bytes) const
{
    if (!m_utf8)
        return decode(bytes, m_fileName);
    // Stateless: each line is decoded on its own, with no partial sequence carried over into the
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        throw EInOutError(QStringLiteral("Il file %1 inizia come un testo UTF-8 ma contiene byte "
                                         "che non sono UTF-8")
                              .arg(fileLabel(m_fileName)));
    return text;
}

QString TextFile::readLine()
{
    requireOpen(QIODevice::ReadOnly);
    if (m_pos >= m_content.size())
        return QString();
    // Example: for "ab\r\ncd", from m_pos 0 the LF is at 3, next is 4 and the CR trims end to 2,
    // giving "ab"; the next call finds no LF and gives "cd" with m_pos 6; a third call returns
    // empty text.
    qsizetype end = m_content.indexOf('\n', m_pos);
    qsizetype next = end < 0 ? m_content.size() : end + 1;
    if (end < 0)
        end = m_content.size();
    // Only a CR right before the LF is dropped; a CR anywhere else stays in the text.
    if (end > m_pos && m_content.at(end - 1) == '\r')
        --end;
    const QByteArray bytes = m_content.mid(m_pos, end - m_pos);
    m_pos = next;
    // An empty line and the end both return empty text; atEnd() tells them apart.
    return decodeRead(bytes);
}

void TextFile::writeLine(const QString& line)
{
    requireOpen(QIODevice::WriteOnly);
    const QByteArray bytes = encode(line, m_fileName) + "\r\n";
    // A short write or a failed flush raises at once.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        fail(QStringLiteral("Impossibile scrivere"));
}

QStringList TextFile::readLines(const QString& fileName)
{
    TextFile f(fileName);
    f.reset();
    // One conversion for the whole file (a payroll export holds tens of thousands of lines);
    // line ends are single bytes in Windows-1252, so the lines are those readLine() gives.
    const QString text = f.decodeRead(f.m_content);
    f.close();
    QStringList lines;
    qsizetype start = 0;
    // A final LF closes the last line without adding an empty one: "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        if (end > start && text.at(end - 1) == u'\r')
            --end;
        lines << text.mid(start, end - start);
        start = next;
    }
    return lines;
}

void TextFile::writeLines(const QString& fileName, const QStringList& lines)
{
    // Convert first, so that a character 1252 cannot hold leaves an existing file untouched.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encode(line, fileName) + "\r\n";
    TextFile f(fileName);
    f.rewrite();
    if (f.m_file.write(bytes) != bytes.size())
        f.fail(QStringLiteral("Impossibile scrivere"));
    // close() flushes the bytes and raises if they did not reach the file.
    f.close();
}

void TextFile::replaceLines(const QString& fileName, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encode(line, fileName) + "\r\n";
    auto refuse = [&](const QString& what, const QString& why) {
        throw EInOutError(QStringLiteral("%1 il file %2: %3").arg(what, fileName, why));
    };
    const QFileInfo info(fileName);
    // Refuses an existing read-only file before any temporary file is made, giving the same kind
    // of message as writeLines; a missing file passes.
    if (info.exists() && info.isFile() && !info.isWritable())
        refuse(QStringLiteral("Impossibile creare"), QStringLiteral("il file è in sola lettura"));
    // If anything raises before commit(), the QSaveFile discards its temporary file and the target
    // is left as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        refuse(QStringLiteral("Impossibile creare"), f.errorString());
    if (f.write(bytes) != bytes.size())
        refuse(QStringLiteral("Impossibile scrivere"), f.errorString());
    // commit() renames the temporary file over the target only when every write before it
    // succeeded.
    if (!f.commit())
        refuse(QStringLiteral("Impossibile scrivere"), f.errorString());
}

QByteArray TextFile::encode(const QString& text, const QString& fileName)
{
    Iconv cd("WINDOWS-1252", "UTF-8");
    if (!cd.ok())
        throw EInOutError(QStringLiteral("Conversione in Windows-1252 non disponibile (%1)")
                              .arg(fileLabel(fileName)));
    return convert(cd.get(), text.toUtf8(), [&](const char* src, size_t left, QByteArray& out) {
        // The length is clipped to the bytes left, so a sequence cut at the end is never read past
        // it.
        const int n = int(qMin(size_t(utf8Length(uchar(*src))), left));
        const QString ch = QString::fromUtf8(src, n);
        const uint code = ch.isEmpty() ? 0 : ch.toUcs4().value(0);
        // Example: U+0081 is one UTF-16 unit and undefined in 1252, so it is written as the single
        // byte 0x81. A character outside the BMP has size 2 and always raises, showing its full
        // code point.
        if (ch.size() == 1 && isUndefined1252(code)) {
            out.append(char(code));
            return size_t(n);
        }
        throw EInOutError(QStringLiteral("Il carattere \"%1\" (U+%2) non è rappresentabile nella "
                                         "codifica Windows-1252 del file %3")
                              .arg(ch)
                              .arg(code, 4, 16, QLatin1Char('0'))
                              .arg(fileLabel(fileName)));
    });
}

QString TextFile::decode(const QByteArray& bytes, const QString& fileName)
{
    Iconv cd("UTF-8", "WINDOWS-1252");
    if (!cd.ok())
        throw EInOutError(QStringLiteral("Conversione da Windows-1252 non disponibile (%1)")
                              .arg(fileLabel(fileName)));
    // Each refused byte is handled on its own: every call consumes exactly one byte.
    const QByteArray utf8 = convert(cd.get(), bytes, [&](const char* src, size_t, QByteArray& out) {
        const uint value = uchar(*src);
        if (!isUndefined1252(value))
            throw EInOutError(QStringLiteral("Il byte 0x%1 non è valido nella codifica "
                                             "Windows-1252 del file %2")
                                  .arg(value, 2, 16, QLatin1Char('0'))
                                  .arg(fileLabel(fileName)));
        // Example: the byte 0x8D becomes U+008D, appended as its two UTF-8 bytes C2 8D.
        out.append(QString(QChar(value)).toUtf8());
        return size_t(1);
    });
    return QString::fromUtf8(utf8);
}
