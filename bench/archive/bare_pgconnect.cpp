// The least a collector run that archives to PostgreSQL must do, for bench_archive's floor:
// load libpq, connect with the archive's URI (password exchange included), run one statement
// and end. No Qt, no SQL driver, none of the run's own writes.
#include <libpq-fe.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_pgconnect postgresql://user:password@host:port/database\n");
        return 2;
    }
    PGconn *connection = PQconnectdb(argv[1]);
    int code = 1;
    if (PQstatus(connection) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(connection));
    } else {
        PGresult *result = PQexec(connection, "SELECT 1");
        if (PQresultStatus(result) == PGRES_TUPLES_OK)
            code = 0;
        else
            std::fprintf(stderr, "%s", PQresultErrorMessage(result));
        PQclear(result);
    }
    PQfinish(connection);
    return code;
}
