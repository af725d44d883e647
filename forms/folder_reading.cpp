/*
 * Reads folders on a worker thread and hands the faces back on the object's own thread. The worker
 * leaves its result in read_ under a mutex and wakes deliver, which passes it to the callback if
 * its generation is still current.
 */
#include "folder_reading.h"

namespace glyphane {

FolderReading::FolderReading(QObject* parent)
    : QObject(parent), wake_(new platform::ThreadWake([this] { deliver(); }, this))
{
}

FolderReading::~FolderReading()
{
    stop();
}

void FolderReading::stop()
{
    if (stop_)
        stop_->store(true);
    if (thread_.joinable())
        thread_.join();
    busy_ = false;
    ++generation_;
}

void FolderReading::start(std::vector<std::string> paths, Done done)
{
    if (thread_.joinable())
        thread_.join();
    // The old thread is joined first because it reads the previous flag through a plain pointer.
    stop_ = std::make_unique<std::atomic<bool>>(false);
    busy_ = true;
    done_ = std::move(done);
    const unsigned generation = ++generation_;
    const std::atomic<bool>* stop = stop_.get();
    thread_ = std::jthread([this, stop, generation, paths = std::move(paths)] {
        std::shared_ptr<platform::FolderFaces> faces = platform::readFolderFaces(paths, *stop);
        if (stop->load())
            return;
        {
            const std::lock_guard lock(readMutex_);
            read_ = Read{generation, std::move(faces)};
        }
        wake_->wake();
    });
}

void FolderReading::deliver()
{
    std::optional<Read> read;
    {
        const std::lock_guard lock(readMutex_);
        read.swap(read_);
    }
    // A reading stopped, or replaced by a newer one, since it was queued is
    // dropped.
    if (!read || read->generation != generation_)
        return;
    busy_ = false;
    // Moved out and marked idle before the call, so the callback may itself start another reading.
    const Done done = std::move(done_);
    done(std::move(read->faces));
}

} // namespace glyphane
