#pragma once
// SHA-256 of a stream taken on a thread of its own, so that a download does not wait for it:
// the bytes are gathered into blocks that the thread hashes while the next ones arrive. Only a
// few blocks wait at any time (the writer waits when more would), so memory stays bounded
// whatever the stream's length. A stream shorter than one block is hashed in place.
#include "Sha256.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zvo {

class TSha256Pipe {
public:
    TSha256Pipe() = default;
    ~TSha256Pipe();
    TSha256Pipe(const TSha256Pipe &) = delete;
    TSha256Pipe &operator=(const TSha256Pipe &) = delete;

    void Add(const char *data, qint64 size);
    void Add(const QByteArray &data) { Add(data.constData(), data.size()); }
    // Waits for the bytes still queued; the digest as lower-case hex. Starts again afterwards.
    QString FinalHex();

private:
    using TBlock = std::vector<char>;
    void Push();
    void Drain();
    void Stop();

    TBlock FBlock;     // gathering, the writer's
    TSha256 FSha;      // the thread's while it runs
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TBlock> FQueue;
    std::vector<TBlock> FFree; // hashed blocks, kept for reuse: no allocation per block
    bool FEnd = false;
};

} // namespace zvo
