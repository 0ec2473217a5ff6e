/*
 * Encodes interleaved float samples to Vorbis and writes them as an Ogg stream to a QIODevice.
 * open() sets up the libraries and writes the headers, write() feeds samples, and drain() moves
 * finished blocks into packets, packets into pages and pages to the device. finish() has to end
 * the recording, because the destructor frees the buffers without writing what they still hold. A
 * device error marks the state finished, so later writes are refused.
 */
#include "telephony/VorbisEncoder.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

// The library structures with a flag for each one set up, so that an open() that fails halfway
// clears just those.
struct VorbisEncoder::State {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    bool infoInit = false, commentInit = false, dspInit = false, blockInit = false, streamInit = false;
    bool finished = false;

    State()
    {
        vorbis_info_init(&vi);
        infoInit = true;
        vorbis_comment_init(&vc);
        commentInit = true;
    }
    // Clears in the reverse order of the set-up: the block and the analysis state refer to
    // vorbis_info, which therefore goes last.
    ~State()
    {
        if (streamInit)
            ogg_stream_clear(&os);
        if (blockInit)
            vorbis_block_clear(&vb);
        if (dspInit)
            vorbis_dsp_clear(&vd);
        if (commentInit)
            vorbis_comment_clear(&vc);
        if (infoInit)
            vorbis_info_clear(&vi);
    }
};

VorbisEncoder::VorbisEncoder() = default;
VorbisEncoder::~VorbisEncoder() = default;

bool VorbisEncoder::isOpen() const { return m_state && !m_state->finished; }

bool VorbisEncoder::open(QIODevice* out, const Settings& settings, QString* error)
{
    m_state.reset();
    m_out = out;
    m_frames = 0;
    m_bytes = 0;
    m_error.clear();
    m_channels = settings.channels;
    // Dropping the state makes isOpen() false and a later finish() return false.
    auto fail = [&](const QString& text) {
        m_error = text;
        m_state.reset();
        if (error)
            *error = text;
        return false;
    };
    if (!out || !out->isWritable())
        return fail(QStringLiteral("录音文件不能写入。"));

    auto s = std::make_unique<State>();
    const int rc = vorbis_encode_init_vbr(&s->vi, settings.channels, settings.sampleRate, settings.quality);
    if (rc != 0)
        return fail(QStringLiteral("Vorbis 编码器不支持这种录音格式（错误 %1）。").arg(rc));
    vorbis_comment_add_tag(&s->vc, "ENCODER", "mocheldesk");
    if (vorbis_analysis_init(&s->vd, &s->vi) != 0)
        return fail(QStringLiteral("Vorbis 编码器无法启动。"));
    s->dspInit = true;
    vorbis_block_init(&s->vd, &s->vb);
    s->blockInit = true;
    ogg_stream_init(&s->os, settings.serial);
    s->streamInit = true;

    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&s->vd, &s->vc, &header, &comment, &code);
    ogg_stream_packetin(&s->os, &header);
    ogg_stream_packetin(&s->os, &comment);
    ogg_stream_packetin(&s->os, &code);
    m_state = std::move(s);
    // The headers stand on pages of their own, so that audio starts on a fresh page, as
    // players expect.
    ogg_page page;
    while (ogg_stream_flush(&m_state->os, &page) != 0) {
        if (!writePage(page.header, page.header_len, page.body, page.body_len))
            return fail(m_error);
    }
    return true;
}

bool VorbisEncoder::write(const float* interleaved, int frames)
{
    if (!isOpen())
        return false;
    if (frames <= 0)
        return true;
    // The library takes at most what one buffer call asks for; large inputs go in slices.
    constexpr int kSlice = 4096;
    // 10000 frames go in as 4096, 4096 and 1808. A frame is one sample for each channel.
    for (int done = 0; done < frames;) {
        const int n = std::min(kSlice, frames - done);
        float** buffer = vorbis_analysis_buffer(&m_state->vd, n);
        const float* in = interleaved + qint64(done) * m_channels;
        if (m_channels == 1) {
            std::memcpy(buffer[0], in, sizeof(float) * n);
        } else {
            // Vorbis wants one array per channel: in stereo, frame 5 of channel 1 comes from in[5
            // * 2 + 1] = in[11].
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < m_channels; ++c)
                    buffer[c][i] = in[qint64(i) * m_channels + c];
        }
        vorbis_analysis_wrote(&m_state->vd, n);
        if (!drain(false))
            return false;
        done += n;
    }
    // Counted after all slices have gone through; a write that fails partway adds nothing.
    m_frames += frames;
    return true;
}

bool VorbisEncoder::finish()
{
    // A repeated call returns true after a good finish, and false after a write error or when
    // nothing was opened.
    if (!isOpen())
        return m_state != nullptr && m_error.isEmpty();
    // Zero samples tell the library that the input has ended, so it releases its last blocks and
    // marks the final packet.
    vorbis_analysis_wrote(&m_state->vd, 0);
    const bool ok = drain(true);
    m_state->finished = true;
    return ok;
}

bool VorbisEncoder::drain(bool flushAll)
{
    State& s = *m_state;
    while (vorbis_analysis_blockout(&s.vd, &s.vb) == 1) {
        vorbis_analysis(&s.vb, nullptr);
        vorbis_bitrate_addblock(&s.vb);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&s.vd, &packet) == 1) {
            ogg_stream_packetin(&s.os, &packet);
            ogg_page page;
            // pageout() yields a page once enough data has gathered; the remainder waits in the
            // stream for the next call.
            while (ogg_stream_pageout(&s.os, &page) != 0) {
                if (!writePage(page.header, page.header_len, page.body, page.body_len))
                    return false;
            }
        }
    }
    // At the end the last, partly filled page has to be forced out as well.
    if (flushAll) {
        ogg_page page;
        while (ogg_stream_flush(&s.os, &page) != 0) {
            if (!writePage(page.header, page.header_len, page.body, page.body_len))
                return false;
        }
    }
    return true;
}

bool VorbisEncoder::writePage(const unsigned char* header, long headerLen, const unsigned char* body, long bodyLen)
{
    // A short write counts as an error, and m_bytes grows by whole pages only.
    if (m_out->write(reinterpret_cast<const char*>(header), headerLen) != headerLen
        || m_out->write(reinterpret_cast<const char*>(body), bodyLen) != bodyLen) {
        m_error = m_out->errorString().isEmpty() ? QStringLiteral("录音文件写入出错。") : m_out->errorString();
        if (m_state)
            m_state->finished = true;
        return false;
    }
    m_bytes += headerLen + bodyLen;
    return true;
}
