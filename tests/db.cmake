seatwatch_add_test(tst_zendatabase SOURCES tst_zendatabase.cpp db/SqliteFile.h LIBS seatwatch_core)
seatwatch_add_test(tst_dbconnection SOURCES tst_dbconnection.cpp db/SqliteFile.h LIBS seatwatch_core)
