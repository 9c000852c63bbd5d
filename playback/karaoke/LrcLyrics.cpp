/*
 * Parses LRC lyrics into time-sorted lines: each text line is split into its leading bracket tags,
 * times make lines, and an offset tag shifts every line once the whole file is read. LyricLineAt
 * finds the line shown at a time by binary search.
 */
#include "AnsiText.h"
#include "LyricLines.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qlonglong MaxOffsetMs = 24LL * 3600 * 1000;

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx" (":" also accepted before the fraction).
const QRegularExpression& timeTag() {
    // Seconds are not limited to below 60, so "1:75" reads as 135 seconds.
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?\s*$)"));
    return re;
}

bool parseTime(const QString& tag, int64_t* ms) {
    const QRegularExpressionMatch m = timeTag().match(tag);
    if (!m.hasMatch()) return false;
    const int64_t seconds = m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
    int64_t fraction = 0;
    if (const QString f = m.captured(3); !f.isEmpty()) {
        fraction = f.toLongLong();
        // The fraction is scaled by its digit count: "01:02.5" gives 62 × 1000 + 500 = 62500,
        // while ".05" adds 50 and ".005" adds 5.
        if (f.size() == 1) fraction *= 100;
        else if (f.size() == 2) fraction *= 10;
    }
    *ms = seconds * 1000 + fraction;
    return true;
}

QString withoutWordTags(QString text) {
    static const QRegularExpression wordTag(QStringLiteral(R"(<\d{1,4}:\d{1,2}(?:[.:]\d{1,3})?>)"));
    return text.remove(wordTag).trimmed();
}

}  // namespace

int LyricLineAt(const LyricLines& lines, int64_t timeMs) {
    const auto after = std::upper_bound(lines.begin(), lines.end(), timeMs,
                                        [](int64_t t, const LyricLine& line) { return t < line.timeMs; });
    // upper_bound finds the first line after the time and the one before it is shown: with lines
    // at 1000 and 2000 ms, 1500 gives 0 and 500 gives -1; among lines of equal time the last is
    // chosen.
    return int(after - lines.begin()) - 1;
}

LyricLines ParseLrc(const QByteArray& bytes) {
    LyricLines lines;
    int64_t offsetMs = 0;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& raw : DecodeAnsiText(bytes).split(breaks)) {
        QStringView rest(raw);
        std::vector<int64_t> times;
        // Tags are read only at the start of a line and stop at the first text or an unclosed
        // bracket; tags that are neither a time nor an offset are dropped.
        while (rest.startsWith(u'[')) {
            const qsizetype close = rest.indexOf(u']');
            if (close < 0) break;
            const QString tag = rest.mid(1, close - 1).toString();
            rest = rest.mid(close + 1);
            int64_t ms = 0;
            if (parseTime(tag, &ms)) {
                times.push_back(ms);
            } else if (tag.startsWith(QStringLiteral("offset:"), Qt::CaseInsensitive)) {
                bool ok = false;
                const qlonglong value = tag.mid(7).trimmed().toLongLong(&ok);
                // Beyond a day is nonsense; the bound also keeps the sums in range.
                if (ok) offsetMs = std::clamp<qlonglong>(value, -MaxOffsetMs, MaxOffsetMs);
            }
        }
        const QString text = withoutWordTags(rest.toString());
        // A line with several time tags appears once per time; a line without any adds nothing.
        for (int64_t t : times) lines.push_back({t, text});
    }
    // The last offset tag in the file applies to every line, wherever it stands: with offset 500 a
    // line at 62500 moves to 62000, and times below zero become zero.
    for (LyricLine& line : lines) line.timeMs = std::max<int64_t>(0, line.timeMs - offsetMs);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.timeMs < b.timeMs; });
    return lines;
}
