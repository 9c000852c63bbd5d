#pragma once

// The codes carried by MediaGraphError, shown in its message as " ($%x).".
//
// GStreamer errors arrive as a GError: a domain and a code of that domain.
// The graph maps them, never their message text, to
//     0x80040000 | (domain << 8) | code
// where code is the GStreamer enum value of that domain (GstCoreError,
// GstLibraryError, GstResourceError, GstStreamError) and domain is one of the
// Domain values below. For example:
//   0x80040303  a missing file (GST_RESOURCE_ERROR_NOT_FOUND = 3)
//   0x80040305  a folder or an unreadable file (GST_RESOURCE_ERROR_OPEN_READ = 5)
//   0x80040404  an empty file or data no element recognises (GST_STREAM_ERROR_TYPE_NOT_FOUND = 4)
//   0x80040406  no decoder for the stream (GST_STREAM_ERROR_CODEC_NOT_FOUND = 6)
//   0x80040407  damaged data the decoder gave up on (GST_STREAM_ERROR_DECODE = 7)
//
// Failures the graph detects itself use domain 0xF (Graph).

#include <cstdint>

namespace GraphErrorCode {

constexpr uint32_t Base = 0x80040000u;

enum Domain : uint32_t {
    Core = 0x1,      // GST_CORE_ERROR
    Library = 0x2,   // GST_LIBRARY_ERROR
    Resource = 0x3,  // GST_RESOURCE_ERROR
    Stream = 0x4,    // GST_STREAM_ERROR
    Other = 0xE,     // a GError of any other domain (the code is kept)
    Graph = 0xF,     // the graph's own failures below
};

constexpr uint32_t make(Domain domain, uint32_t code) {
    return Base | (uint32_t(domain) << 8) | (code & 0xFFu);
}

// The graph's own failures.
constexpr uint32_t NotActive = make(Graph, 0x01);          // render on an inactive graph
constexpr uint32_t PrerollTimeout = make(Graph, 0x02);     // not ready within the timeout
constexpr uint32_t MissingElement = make(Graph, 0x03);     // playbin or a needed element absent
constexpr uint32_t BadSinkDescription = make(Graph, 0x04); // LYRABOX_*_SINK does not parse
constexpr uint32_t StateChangeFailed = make(Graph, 0x05);  // refused without an error message

}  // namespace GraphErrorCode
