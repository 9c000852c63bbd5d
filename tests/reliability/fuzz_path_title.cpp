// libFuzzer target: the title the play queue gives a path. The title is the
// file name after the last "/" without its extension (from the last dot), and
// empty when the path holds no "/".
#include "PlayQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Paths come as the system gives them: any bytes, UTF-8 or not.
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString title = PlayQueue::titleOf(path);

    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        if (!title.isEmpty()) std::abort();
        return 0;
    }
    const QString name = path.mid(slash + 1);
    if (title.contains(u'/')) std::abort();
    if (!name.startsWith(title)) std::abort();
    const QString extension = name.mid(title.size());
    // What was cut off is empty (no dot) or starts at the name's last dot.
    if (!extension.isEmpty() && (extension.front() != u'.' || extension.lastIndexOf(u'.') != 0)) std::abort();
    if (extension.isEmpty() && name.contains(u'.')) std::abort();

    // Trimming as a hand-over does never changes the title of a trimmed path.
    const QString trimmed = PlayQueue::trimControls(path);
    if (PlayQueue::trimControls(trimmed) != trimmed) std::abort();
    return 0;
}
