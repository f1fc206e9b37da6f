#pragma once
// Windows only, and free of Qt so it can be checked on its own: a job object that ends every
// process in it when terminated or when its last handle closes (this program's death
// included). A job that cannot be made or cannot take a process is no error: the process then
// runs alone, outside any job, and only it can be ended. Nothing here throws.

namespace seatwatch {

class ProcessJob {
public:
    enum class Adoption {
        InJob,      // runs in the job, and so does everything it starts
        Alone,      // runs, but outside the job (no job, or an old Windows refused it)
        NotResumed, // still suspended: the caller must kill it
    };

    ProcessJob();
    ~ProcessJob(); // closes the job: whatever still runs in it ends
    ProcessJob(const ProcessJob &) = delete;
    ProcessJob &operator=(const ProcessJob &) = delete;

    // processId was created suspended (CREATE_SUSPENDED) and is held open by the caller, so its
    // id cannot be reused meanwhile. It joins the job before any of its threads runs, so
    // nothing it starts can escape; then its threads are resumed whatever the joining gave.
    Adoption adoptSuspended(unsigned long processId);

    // Ends every process in the job and closes it; later calls do nothing.
    void terminate();

private:
    void *m_job = nullptr; // HANDLE
};

} // namespace seatwatch
