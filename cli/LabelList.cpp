/*
 * Turns the bytes of a label list into ranges of seconds, all or none. readLabelList checks the
 * size, reads the file and hands its bytes to parseLabelList, which reports the first bad line
 * through its error text; readLabelList turns that text into an exception.
 */
#include "cli/LabelList.h"

#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

// Seconds as the editors write them: digits, perhaps a decimal point and more digits.
std::optional<double> secondsOf(const QByteArray& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString field = QString::fromLatin1(text);
    if (!decimal.match(field).hasMatch())
        return std::nullopt;
    // Rounds to the microsecond: 12.3456789 becomes 12345679 millionths, then 12.345679.
    return std::round(field.toDouble() * 1e6) / 1e6;
}

} // namespace

std::vector<SecondsRange> parseLabelList(const QByteArray& text, const QString& file,
                                         QString& error)
{
    std::vector<SecondsRange> ranges;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        // A line ended by \r\n keeps its \r after the split, and without a label it would spoil
        // the end time.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('\\'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        std::optional<double> from;
        std::optional<double> to;
        // A line with a single field leaves both times unset and is refused below; fields after
        // the second are not looked at.
        if (fields.size() >= 2) {
            from = secondsOf(fields[0]);
            to = secondsOf(fields[1]);
        }
        // Passed-over lines count too, so the number is the one a text editor shows.
        const QString where = QStringLiteral("\"%1\" line %2").arg(file).arg(n + 1);
        if (!from || !to) {
            error = QStringLiteral("%1 is not a range: give its start and end in seconds and a "
                                   "label, separated by tabs, such as 12.5, 14.25 and advert.")
                        .arg(where);
            return {};
        }
        // Equal times are refused as well, so a label at a single point is no range.
        if (*to <= *from) {
            error = QStringLiteral("%1 is not a range: its end does not come after its start.")
                        .arg(where);
            return {};
        }
        ranges.push_back({*from, *to});
    }
    // A list of blank lines alone is an error too. On success error is left untouched, so the
    // caller passes it in empty.
    if (ranges.empty())
        error = QStringLiteral("\"%1\" holds no range.").arg(file);
    return ranges;
}

std::vector<SecondsRange> readLabelList(const QString& file, const ChunkFiles& files)
{
    // A label list is small; a huge file is no label list and is not read whole.
    constexpr qint64 mostBytes = 16 * 1024 * 1024;
    const qint64 length = files.FileLength(file);
    if (length > mostBytes)
        throw SurgeryError(
            SurgeryError::InvalidArgument,
            QStringLiteral("\"%1\" is no label list: it holds %2 bytes.").arg(file).arg(length));
    QString error;
    std::vector<SecondsRange> ranges =
        parseLabelList(files.ReadChunk(file, 1, length), file, error);
    if (!error.isEmpty())
        throw SurgeryError(SurgeryError::InvalidArgument, error);
    return ranges;
}
