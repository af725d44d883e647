#pragma once
// Folders of fonts read on a thread of their own, so that the window never
// waits for a folder: a folder of thousands of files, on a slow disk, keeps
// the window answering. The result comes back on the window's thread, from its
// event loop; a reading still going when the window closes is stopped and
// waited for.
#include "platform/folder_fonts.h"
#include "platform/thread_wake.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glyphane {

class FolderReading : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::shared_ptr<platform::FolderFaces>)>;
    explicit FolderReading(QObject* parent = nullptr);
    ~FolderReading() override;

    // Starts reading `paths`; `done` is called on this object's thread when the
    // faces are read. A reading started while another runs waits for it.
    void start(std::vector<std::string> paths, Done done);
    // Whether a reading is going on.
    bool busy() const { return busy_; }
    // Stops the reading going on; its `done` is not called.
    void stop();

private:
    // A reading's faces, handed from its thread to this object's.
    struct Read {
        unsigned generation;
        std::shared_ptr<platform::FolderFaces> faces;
    };
    void deliver();

    platform::ThreadWake* wake_;
    std::mutex readMutex_;
    std::optional<Read> read_;
    Done done_;
    std::unique_ptr<std::atomic<bool>> stop_;
    std::jthread thread_;
    bool busy_ = false;
    unsigned generation_ = 0;
};

} // namespace glyphane
