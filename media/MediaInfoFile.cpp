/*
 * Wraps one libmediainfo parser for a single file. open reads the file itself through a POSIX
 * descriptor and streams its bytes into the library; value, audioCount, report and audioStreamText
 * then query the parsed result. Every query goes through ReadMediaField, so the parameter names
 * for the installed library stay in one place. open drops the previous result first, so one object
 * can read several files in turn, and close drops it again.
 */
#include "MediaInfoFile.h"

#include "FileNames.h"

#include <MediaInfo/MediaInfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Size of each read handed to the library; the vector is allocated once per parse and reused for
// every chunk.
constexpr size_t kChunkBytes = 64 * 1024;
constexpr size_t kFinishedBit = 0x08;
// All bits set: what Open_Buffer_Continue_GoTo_Get returns when the parser asks for no jump.
constexpr ZenLib::int64u kNoSeek = ZenLib::int64u(-1);

// Closes a POSIX file descriptor on leaving scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Feeds the whole file through the library's buffer interface, jumping
// wherever the parser asks (MPEG and Matroska parsers read the end too).
bool ParseDescriptor(MediaInfoLib::MediaInfo& info, int fd, ZenLib::int64u size) {
    std::vector<ZenLib::int8u> chunk(kChunkBytes);
    if (info.Open_Buffer_Init(size, 0) == 0) return false;
    ZenLib::int64u offset = 0;
    int emptyReads = 0;  // a parser that keeps asking past the end must not spin
    for (;;) {
        const ssize_t got = ::pread(fd, chunk.data(), chunk.size(), off_t(offset));
        // A read error ends the feeding, yet the parse is still finalized and counted as done.
        if (got < 0) break;
        // Counts zero-byte reads in a row and a nonzero read resets it, so the loop ends on the
        // third empty read, for example when the parser keeps jumping to the end of the file.
        emptyReads = got == 0 ? emptyReads + 1 : 0;
        if (emptyReads > 2) break;
        offset += ZenLib::int64u(got);
        const size_t status = info.Open_Buffer_Continue(chunk.data(), size_t(got));
        if ((status & kFinishedBit) != 0) break;
        const ZenLib::int64u target = info.Open_Buffer_Continue_GoTo_Get();
        if (target != kNoSeek) {
            offset = target;
            // Restarts the buffer at the requested position so the library knows where the next
            // bytes come from.
            info.Open_Buffer_Init(size, offset);
        } else if (got == 0) {
            break;
        }
    }
    info.Open_Buffer_Finalize();
    return true;
}

}  // namespace

MediaInfoFile::MediaInfoFile() : info_(std::make_unique<MediaInfoLib::MediaInfo>()) {}

MediaInfoFile::~MediaInfoFile() = default;

bool MediaInfoFile::open(const QString& path) {
    // Drops the previous file's result so that a failed open leaves every value empty.
    close();
    Descriptor file;
    file.fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return false;
    struct stat st {};
    // Directories and devices are refused; Descriptor closes the descriptor on every return path.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The name shows as "Complete name" in the report; parsers also look at its extension.
    info_->Option(L"File_FileName", path.toStdWString());
    if (!ParseDescriptor(*info_, file.fd, ZenLib::int64u(st.st_size))) return false;
    // Success means the library named a general format.
    return !value(MediaStream::General, 0, MediaField::Format).isEmpty();
}

void MediaInfoFile::close() {
    info_->Close();
}

QString MediaInfoFile::value(MediaStream stream, int index, MediaField field) const {
    return ReadMediaField(*info_, stream, index, field);
}

int MediaInfoFile::audioCount() const {
    bool ok = false;
    // Example: "2" gives 2, while "" or "abc" fail the conversion and "-1" is not positive, all
    // giving 0.
    const int n = value(MediaStream::General, 0, MediaField::AudioCount).toInt(&ok, 10);
    return ok && n > 0 ? n : 0;
}

QString MediaInfoFile::report() const {
    // The option is set through the static interface, so it is process-wide and also applies to
    // other parser instances.
    MediaInfoLib::MediaInfo::Option_Static(L"Complete", L"");
    return QString::fromStdWString(info_->Inform());
}

QString MediaInfoFile::audioStreamText(int index) const {
    const auto get = [&](MediaField field) { return value(MediaStream::Audio, index, field); };
    // Example: "MPEG-1 Audio Layer 3 44100Hz 2ch 192 kb/s"; missing values leave their unit texts
    // standing.
    QString text = get(MediaField::Codec) + u' ' + get(MediaField::SamplingRate) + QStringLiteral("Hz ") +
                   get(MediaField::Channels) + QStringLiteral("ch ") + get(MediaField::BitRate);
    const QString language = get(MediaField::Language);
    // Whitespace-only language text counts as none, but the text is appended untrimmed.
    if (!language.trimmed().isEmpty())
        text += QStringLiteral(" [") + language + u']';
    return text;
}
