#pragma once
// The test server stopped (SIGSTOP to it and every process it started) for as long as a
// FrozenServer lives, then continued: connections are accepted by the kernel and then hang, as
// with a server stuck on a dead disk.
#include "PgCluster.h"

#include <signal.h>

class FrozenServer {
public:
    explicit FrozenServer(const PgCluster &cluster) : m_cluster(cluster)
    {
        m_frozen = cluster.signalServer(SIGSTOP, nullptr);
    }
    // Continued even when stopping it failed part way, so no later test meets a stopped server.
    ~FrozenServer() { m_cluster.signalServer(SIGCONT, nullptr); }
    FrozenServer(const FrozenServer &) = delete;
    FrozenServer &operator=(const FrozenServer &) = delete;
    bool isFrozen() const { return m_frozen; }

private:
    const PgCluster &m_cluster;
    bool m_frozen = false;
};
