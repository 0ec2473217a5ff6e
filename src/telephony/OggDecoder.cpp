/*
 * Decodes an Ogg Vorbis file to interleaved 16-bit samples through vorbisfile, which reads the
 * QFile by way of the callbacks below. open() fills a fresh State and hands it to the object only
 * after its checks have passed, so a failed open leaves the decoder closed. read() and seekFrame()
 * then move the one stream position and keep m_atEnd in step with it.
 */
#include "telephony/OggDecoder.h"

#include <QFile>
#include <algorithm>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {
// Follows fread: it counts whole items, and a read error looks like the end of the file.
size_t readFile(void* ptr, size_t size, size_t count, void* source)
{
    auto* file = static_cast<QFile*>(source);
    if (size == 0 || count == 0)
        return 0;
    const qint64 got = file->read(static_cast<char*>(ptr), qint64(size * count));
    return got <= 0 ? 0 : size_t(got) / size;
}

int seekFile(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<QFile*>(source);
    qint64 to = offset;
    if (whence == SEEK_CUR)
        to += file->pos();
    else if (whence == SEEK_END)
        to += file->size();
    return to >= 0 && file->seek(to) ? 0 : -1;
}

long tellFile(void* source) { return long(static_cast<QFile*>(source)->pos()); }
} // namespace

// vf holds a pointer to file, so State stays at one place on the heap and only its owner changes.
// The destructor body runs before the members go, so ov_clear comes while the file is still open.
struct OggDecoder::State {
    QFile file;
    OggVorbis_File vf;
    bool vfOpen = false;
    int section = 0;
    ~State()
    {
        if (vfOpen)
            ov_clear(&vf);
    }
};

OggDecoder::OggDecoder() = default;
OggDecoder::~OggDecoder() = default;

bool OggDecoder::open(const QString& path)
{
    close();
    auto s = std::make_unique<State>();
    s->file.setFileName(path);
    if (!s->file.open(QIODevice::ReadOnly))
        return false;
    // No close callback: the QFile belongs to State.
    const ov_callbacks callbacks{readFile, seekFile, nullptr, tellFile};
    if (ov_open_callbacks(&s->file, &s->vf, nullptr, 0, callbacks) != 0)
        return false;
    s->vfOpen = true;
    const vorbis_info* info = ov_info(&s->vf, -1);
    if (!info || info->channels < 1 || info->rate < 1)
        return false;
    m_rate = int(info->rate);
    m_channels = info->channels;
    const ogg_int64_t frames = ov_pcm_total(&s->vf, -1);
    m_totalFrames = frames < 0 ? -1 : frames;
    const double seconds = ov_time_total(&s->vf, -1);
    m_totalSeconds = seconds < 0 ? 0 : seconds;
    m_state = std::move(s);
    m_open = true;
    m_atEnd = false;
    return true;
}

void OggDecoder::close()
{
    m_state.reset();
    m_open = false;
    m_atEnd = false;
    m_rate = m_channels = 0;
    m_totalFrames = -1;
    m_totalSeconds = 0;
}

qint64 OggDecoder::read(char* buffer, qint64 maxBytes)
{
    if (!m_open || m_atEnd)
        return 0;
    const qint64 frameBytes = 2 * qint64(m_channels);
    // Whole frames only: for stereo, 4099 bytes become 4096.
    maxBytes -= maxBytes % frameBytes;
    qint64 total = 0;
    while (total < maxBytes) {
        const int want = int(std::min<qint64>(maxBytes - total, 1 << 16));
        // One call may give far less than asked, hence the loop.
        const long got = ov_read(&m_state->vf, buffer + total, want, 0, 2, 1, &m_state->section);
        if (got == 0) {
            m_atEnd = true;
            break;
        }
        if (got == OV_HOLE)   // a gap in the data: vorbisfile goes on after it
            continue;
        // Samples already decoded are handed over first; -1 is returned only when there are none.
        if (got < 0)
            return total > 0 ? total : -1;
        total += got;
    }
    return total;
}

bool OggDecoder::seekFrame(qint64 frame)
{
    if (!m_open)
        return false;
    if (m_totalFrames >= 0)
        frame = std::clamp<qint64>(frame, 0, m_totalFrames);
    if (ov_pcm_seek(&m_state->vf, frame) != 0)
        return false;
    // A seek short of the end makes read() work again after the stream had run out.
    m_atEnd = m_totalFrames >= 0 && frame >= m_totalFrames;
    return true;
}

qint64 OggDecoder::tellFrame() const
{
    return m_open ? qint64(ov_pcm_tell(&m_state->vf)) : 0;
}
