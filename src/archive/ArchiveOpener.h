#pragma once
// Opens an archive on a thread of its own, so that a run can connect while it does other work.
// For a server archive, connecting (loading the client library, the server starting a backend,
// the password exchange) costs a collector run more than everything else it does; started
// before the licence command, it happens while the run waits for the licence server.
//
// take() waits for the opening (which the archive's deadline bounds) and hands the archive over
// to the calling thread, which must be the thread that made the opener; from then on it is an
// archive opened there. A run that ends without take() need not wait for a server that does
// not answer: the destructor leaves a thread still connecting behind, which then closes what it
// opened by itself. Such a thread may still be in the client library when the process ends, so
// a program whose opener was left ends with std::_Exit once leftBehind() says so.
#include "archive/SampleArchive.h"

#include <memory>
#include <thread>

namespace seatwatch {

class ArchiveOpener {
public:
    // Starts opening location as SampleArchive::openUnmigrated() does, under deadline.
    ArchiveOpener(const ArchiveLocation &location, const RunDeadline &deadline);
    ~ArchiveOpener();
    ArchiveOpener(const ArchiveOpener &) = delete;
    ArchiveOpener &operator=(const ArchiveOpener &) = delete;

    // Waits for the opening. True with the open archive and its schema version (as
    // openUnmigrated() gives it); false with the reason it failed. Once only.
    bool take(std::unique_ptr<SampleArchive> &archive, int &version, QString *error);

    // Whether an opener of this process left its thread behind.
    static bool leftBehind();

private:
    struct Opening;
    std::shared_ptr<Opening> m_opening; // shared with the thread, which may outlive this
    std::thread m_thread;
    bool m_taken = false;
};

} // namespace seatwatch
