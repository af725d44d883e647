#include "folder_reading.h"

#include <QMetaObject>

namespace glyphane {

FolderReading::FolderReading(QObject* parent) : QObject(parent) {}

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
    stop_ = std::make_unique<std::atomic<bool>>(false);
    busy_ = true;
    const unsigned generation = ++generation_;
    const std::atomic<bool>* stop = stop_.get();
    thread_ = std::jthread([this, stop, generation, paths = std::move(paths), done = std::move(done)] {
        std::shared_ptr<platform::FolderFaces> faces = platform::readFolderFaces(paths, *stop);
        if (stop->load())
            return;
        // Queued to this object: run by the window's event loop, never if the
        // object has gone or the reading was stopped meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, generation, faces, done] {
                if (generation != generation_)
                    return;
                busy_ = false;
                done(faces);
            },
            Qt::QueuedConnection);
    });
}

} // namespace glyphane
