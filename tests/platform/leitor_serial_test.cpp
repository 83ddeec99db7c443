#include "platform/serial/leitor_serial.h"

#include <gtest/gtest.h>

using namespace valto::serial;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(LeitorSerial, ConfiguracaoDoParametro) {
    struct Caso {
        QVariant porta, baud, dados, parada, paridade, fluxo;
        Configuracao esperada;
    };
    const Configuracao padrao;
    const Caso casos[] = {
        {S("COM1"), 19200, 7, S("1"), S("Par"), S("Nenhum"),
         {S("COM1"), 19200, 7, Parada::Um, Paridade::Par, Fluxo::Nenhum}},
        {S("COM3"), 9601, 9, S("2"), S("Ímpar"), S("Software"),
         {S("COM3"), 9600, 8, Parada::Dois, Paridade::Impar, Fluxo::Software}},
        // one and a half stop bits cannot be set here: two
        {S("/dev/ttyUSB0"), 4800, 5, S("1.5"), S("Marca"), S("Hardware"),
         {S("/dev/ttyUSB0"), 4800, 5, Parada::Dois, Paridade::Marca, Fluxo::Hardware}},
        {S("COM2"), 2400, 6, S("1,5"), S("par"), S("Xon"),
         {S("COM2"), 2400, 6, Parada::Dois, Paridade::Espaco, padrao.fluxo}},
        {QVariant(), QVariant(), QVariant(), QVariant(), S("Nenhum"), QVariant(),
         {padrao.porta, 9600, 8, Parada::Dois, Paridade::Nenhuma, padrao.fluxo}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(configuracaoDoParametro(c.porta, c.baud, c.dados, c.parada, c.paridade, c.fluxo), c.esperada)
            << c.porta.toString().toStdString();
}

TEST(LeitorSerial, NomeDoDispositivo) {
    EXPECT_EQ(dispositivo(S("COM1")), S("/dev/ttyS0"));
    EXPECT_EQ(dispositivo(S("com12")), S("/dev/ttyS11"));
    EXPECT_EQ(dispositivo(S("/dev/pts/4")), S("/dev/pts/4"));
    EXPECT_EQ(dispositivo(S("COM0")), S("COM0"));
}

TEST(LeitorSerial, SeparadorDePacotes) {
    SeparadorPacotes s;
    // a reading that arrives in pieces, its CR and LF apart too
    EXPECT_TRUE(s.recebe("  3419").isEmpty());
    EXPECT_TRUE(s.recebe("8166\r").isEmpty());
    EXPECT_EQ(s.recebe("\n123\r\n\r\n45"), (QStringList{S("  34198166"), S("123"), S("")}));
    EXPECT_EQ(s.recebe("6\r\n"), QStringList{S("456")});
    // a reading without its end is dropped whole, up to the end that comes later
    EXPECT_TRUE(s.recebe(QByteArray(SeparadorPacotes::kMaximo + 10, '9')).isEmpty());
    EXPECT_EQ(s.descartados(), 1);
    EXPECT_EQ(s.recebe("999\r\n789\r\n"), QStringList{S("789")});
}
