#pragma once
// The benchmarks' throw-away PostgreSQL server (fsync on), started once per run and shared by
// every benchmark of the program; null with the reason when it cannot be started.
#include "PgCluster.h"

#include <memory>

inline PgCluster *benchPgServer(QString *error)
{
    static std::unique_ptr<PgCluster> cluster;
    static QString reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        cluster = std::make_unique<PgCluster>(true);
        if (!cluster->start(&reason))
            cluster.reset();
    }
    if (!cluster && error)
        *error = reason;
    return cluster.get();
}
