#include "support/testdb.h"

#include <gtest/gtest.h>

// The database's document formatters: digits taken, zero-filled on the left.
TEST(FormataDocumentos, CpfAndCnpjFromTheirDigits) {
    valto::test::TestDatabase tdb;
    struct Case {
        const char *expr, *esperado;
    } cases[] = {
        {"valto.formata_cpf('123.456.789-09')", "123.456.789-09"},
        {"valto.formata_cpf('12345678909')", "123.456.789-09"},
        {"valto.formata_cpf('1234567890')", "012.345.678-90"},
        {"coalesce(valto.formata_cpf('sem número'), 'NULL')", "NULL"},
        {"coalesce(valto.formata_cpf(NULL), 'NULL')", "NULL"},
        {"valto.formata_cnpj('12.345.678/0001-90')", "12.345.678/0001-90"},
        {"valto.formata_cnpj('2345678000190')", "02.345.678/0001-90"},
    };
    for (const Case &c : cases) EXPECT_EQ(tdb.adminScalar(std::string("SELECT ") + c.expr), c.esperado) << c.expr;
}
