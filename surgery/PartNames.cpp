/*
 * Turns a name pattern into the file names of a divide's parts and checks names against it.
 * partName expands the fields and fits the result to the name limit; cuePartNames and
 * partFileNames call it for each part and put the folder in front. DivideNames predicts what a
 * request may write: an exact list where the names can be known beforehand, otherwise a regular
 * expression made from the pattern. expanded and nameRule must know the same fields, or the
 * prediction no longer fits the names written.
 */
#include "surgery/PartNames.h"

#include "base/SameFile.h"
#include "base/SurgeryError.h"
#include "surgery/CueSheet.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Divide.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

// The longest file name the common file systems take, in bytes.
constexpr qsizetype mostNameBytes = 255;

const QString numberFields[] = {QStringLiteral("%02n"), QStringLiteral("%00n"),
                                QStringLiteral("%0n"), QStringLiteral("%n")};

bool hasNumber(const QString& pattern)
{
    for (const QString& field : numberFields) {
        if (pattern.contains(field))
            return true;
    }
    return false;
}

// Dots and spaces are removed in any mix, so "Intro. ." becomes "Intro"; text of nothing else
// becomes empty.
QString trailingDotsTrimmed(QString text)
{
    while (!text.isEmpty() && (text.back() == u'.' || text.back().isSpace()))
        text.chop(1);
    return text;
}

// A title or artist as a file name may hold it.
QString safeForName(const QString& text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = text;
    for (QChar& c : safe) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return trailingDotsTrimmed(safe);
}

// The pattern with each field replaced in one pass, so that a title holding "%a" stays as it is.
QString expanded(const QString& pattern, int part, int parts, const QString& title,
                 const QString& artist)
{
    // The digits of the part count set the padding: with 120 parts, part 7 is "007" for %0n and
    // %00n but "07" for %02n. With 8 parts %0n gives "7", while %00n keeps at least two digits.
    const int width = int(QString::number(parts).size());
    const std::pair<QString, QString> fields[]{
        {QStringLiteral("%02n"), QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'))},
        {QStringLiteral("%00n"),
         QStringLiteral("%1").arg(part, std::max(width, 2), 10, QLatin1Char('0'))},
        {QStringLiteral("%0n"), QStringLiteral("%1").arg(part, width, 10, QLatin1Char('0'))},
        {QStringLiteral("%n"), QString::number(part)},
        {QStringLiteral("%t"), title},
        {QStringLiteral("%a"), artist},
    };
    QString name;
    for (qsizetype at = 0; at < pattern.size();) {
        const QStringView rest = QStringView(pattern).sliced(at);
        // No field is the start of another, so the order of the table does not matter. A % that
        // begins no field is copied as it stands.
        const auto field = std::find_if(std::begin(fields), std::end(fields),
                                        [rest](const auto& f) { return rest.startsWith(f.first); });
        if (field == std::end(fields)) {
            name += pattern[at++];
        } else {
            name += field->second;
            at += field->first.size();
        }
    }
    return name;
}

// text without its last code points, so that its UTF-8 is at least excess bytes shorter.
QString shortened(const QString& text, qsizetype excess)
{
    qsizetype end = text.size();
    while (end > 0 && excess > 0) {
        // A surrogate pair is dropped whole, since half of one is not valid text. The bytes are
        // counted per code point: removing 2 bytes from "aé" takes only the "é".
        const qsizetype start = end >= 2 && text[end - 1].isLowSurrogate() ? end - 2 : end - 1;
        excess -= text.mid(start, end - start).toUtf8().size();
        end = start;
    }
    return text.left(end);
}

QString joined(const QString& folder, const QString& name)
{
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + name;
}

// The rule every name of pattern follows: its numbers up to the most parts, any title and artist.
QRegularExpression nameRule(const QString& pattern)
{
    // The pattern is escaped first so that its dots and brackets match literally; the fields must
    // then be looked up in their escaped form too.
    QString rule = QRegularExpression::escape(pattern);
    for (const QString& field : numberFields)
        rule.replace(QRegularExpression::escape(field), QStringLiteral("[0-9]{1,5}"));
    rule.replace(QRegularExpression::escape(QStringLiteral("%t")), QStringLiteral(".*"));
    rule.replace(QRegularExpression::escape(QStringLiteral("%a")), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(rule));
}

} // namespace

QString partPatternError(const QString& pattern)
{
    if (pattern.contains(u'/') || pattern.contains(QChar(0)))
        return QStringLiteral("must be a file name, without \"/\"");
    if (!hasNumber(pattern) && !pattern.contains(QStringLiteral("%t")))
        return QStringLiteral("needs %n (the part's number) or %t (its title)");
    return {};
}

QString namePatternOf(const DivideRequest& request)
{
    if (!request.namePattern.isEmpty())
        return request.namePattern;
    return request.mode == DivideMode::CueSheet ? AlbumPartName : DefaultPartName;
}

QString partName(const QString& pattern, const PartNameFields& fields)
{
    QString title = safeForName(fields.title);
    const QString artist = safeForName(fields.artist);
    QString name = expanded(pattern, fields.part, fields.parts, title, artist);
    // The limit is in UTF-8 bytes, so a name of far fewer than 255 characters can exceed it.
    const qsizetype excess = name.toUtf8().size() - mostNameBytes;
    if (excess <= 0)
        return name;
    if (const qsizetype uses = pattern.count(QStringLiteral("%t")); uses > 0) {
        // Each use of the title gives up an equal share, rounded up: 5 bytes too many with two
        // uses of %t takes at least 3 from each. Cutting the title first spares the number and
        // whatever follows it, such as the extension.
        title = trailingDotsTrimmed(shortened(title, (excess + uses - 1) / uses));
        name = expanded(pattern, fields.part, fields.parts, title, artist);
    }
    // When the title was too short to give enough, or is not in the pattern, the end of the name
    // is cut. An excess of zero or less leaves the name whole.
    return shortened(name, name.toUtf8().size() - mostNameBytes);
}

QStringList cuePartNames(const QString& folder, const CueSheet& cue, const QString& pattern)
{
    const int parts = int(cue.tracks.size());
    QStringList names;
    for (int part = 1; part <= parts; ++part) {
        const CueTrack& track = cue.tracks[part - 1];
        QString title = safeForName(track.title);
        // A title can be empty or consist only of dots and spaces; the part number then stands in,
        // as "Track 03" of 12 tracks.
        if (title.isEmpty())
            title = expanded(QStringLiteral("Track %00n"), part, parts, {}, {});
        names += joined(folder, partName(pattern, {part, parts, title, track.performer}));
    }
    return names;
}

QStringList partFileNames(const QString& folder, int count, const QString& pattern,
                          const QString& title, const QString& artist)
{
    QStringList names;
    for (int part = 1; part <= count; ++part)
        names += joined(folder, partName(pattern, {part, count, title, artist}));
    return names;
}

// Throws at the first clash, in part order; a name that is the source itself is tested before a
// repeated one.
void refuseClashingNames(const QString& source, const QStringList& names)
{
    QHash<QString, int> parts;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int part = int(i + 1);
        const QString name = QFileInfo(names[i]).fileName();
        if (sameFile(names[i], source))
            throw SurgeryError(SurgeryError::InvalidArgument,
                               QStringLiteral("Cannot divide \"%1\": part %2 would be written "
                                              "over it, as \"%3\". Choose another folder or name.")
                                   .arg(source)
                                   .arg(part)
                                   .arg(name));
        // Paths are made absolute and cleaned so that two spellings of one path give the same key.
        const QString key = QDir::cleanPath(QFileInfo(names[i]).absoluteFilePath());
        // Parts count from 1, so the 0 that the hash returns for an unknown key means no earlier
        // part.
        if (const int earlier = parts.value(key); earlier > 0)
            throw SurgeryError(SurgeryError::InvalidArgument,
                               QStringLiteral("Cannot divide \"%1\": parts %2 and %3 would both "
                                              "be named \"%4\". Choose another name.")
                                   .arg(source)
                                   .arg(earlier)
                                   .arg(part)
                                   .arg(name));
        parts.insert(key, part);
    }
}

DivideNames::DivideNames(const DivideRequest& request, const ChunkFiles& files)
    : m_folder(request.folder)
{
    const QString pattern = namePatternOf(request);
    const bool sameForAll =
        !pattern.contains(QStringLiteral("%t")) && !pattern.contains(QStringLiteral("%a"));
    // m_names, once set, takes precedence over m_rule in mayWrite and existing, even when the list
    // is empty.
    if (request.mode == DivideMode::CueSheet) {
        try {
            m_names = cuePartNames(m_folder, readCueSheetOf(request, files), pattern);
        } catch (const SurgeryError&) {
            // With a cue sheet that can't be read, the list is set but empty: mayWrite then
            // refuses every path and existing finds nothing.
            m_names = QStringList();
        }
    } else if (request.mode == DivideMode::EqualParts && sameForAll && request.parts <= MostParts) {
        m_names = partFileNames(m_folder, std::max(request.parts, 0), pattern);
    } else {
        // Titles, artists or the number of parts are not settled here, so names are matched by
        // form. The rule is wider than the real set: "%02n" also accepts "7" and "12345".
        m_rule = nameRule(pattern);
    }
}

bool DivideNames::mayWrite(const QString& path) const
{
    const QFileInfo info(path);
    // Folders are compared as files and not as text; after that the bare file name is enough to
    // decide.
    if (!sameFile(info.absolutePath(), m_folder))
        return false;
    if (m_names) {
        return std::any_of(m_names->begin(), m_names->end(), [&info](const QString& name) {
            return QFileInfo(name).fileName() == info.fileName();
        });
    }
    return m_rule.match(info.fileName()).hasMatch();
}

// With a list, each expected name is looked up on the disk; with a rule, the folder is listed and
// every file that fits counts, whichever run wrote it.
QStringList DivideNames::existing() const
{
    QStringList found;
    if (m_names) {
        for (const QString& name : *m_names) {
            if (QFileInfo::exists(name))
                found += name;
        }
        return found;
    }
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (m_rule.match(name).hasMatch())
            found += dir.filePath(name);
    }
    return found;
}
