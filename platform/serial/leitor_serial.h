#pragma once
// A bar-code reader on a serial port: the port's settings as the peripheral
// parameters give them, the port opened raw (no modem-line changes), and
// the input split into packets ending in CR LF.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSerialPort;

namespace valto::serial {

enum class Paridade { Nenhuma, Par, Impar, Marca, Espaco };
enum class Parada { Um, Dois };
enum class Fluxo { Nenhum, Hardware, Software };

struct Configuracao {
    QString porta = QStringLiteral("COM2");
    int baud = 9600;
    int bitsDados = 8;
    Parada parada = Parada::Um;
    Paridade paridade = Paridade::Nenhuma;
    Fluxo fluxo = Fluxo::Hardware;
    bool operator==(const Configuracao &) const = default;
};

// The settings of a parameter row over the defaults: unknown rates and data
// bits keep the default, 1.5 stop bits become two (the port cannot do one and
// a half here), an unknown parity is space, an unknown flow control is kept.
Configuracao configuracaoDoParametro(const QVariant &porta, const QVariant &baud, const QVariant &bitsDados,
                                     const QVariant &bitsParada, const QVariant &paridade, const QVariant &fluxo,
                                     Configuracao base = {});

// The device of a port name: "COMn" is /dev/ttyS{n-1}; a path is used as it is.
QString dispositivo(const QString &porta);

// The serial ports of the workstation, by their device paths, sorted.
QStringList portasDisponiveis();

// Packets ending in CR LF out of the bytes as they arrive. A packet longer
// than kMaximo without its end is dropped whole.
class SeparadorPacotes {
public:
    static constexpr int kMaximo = 4096;
    QStringList recebe(const QByteArray &dados);
    int descartados() const { return descartados_; }

private:
    QByteArray buffer_;
    bool descartando_ = false;
    int descartados_ = 0;
};

class LeitorSerial : public QObject {
    Q_OBJECT
public:
    explicit LeitorSerial(QObject *parent = nullptr);
    ~LeitorSerial() override;

    // Opens the port; false with `erro` set when it cannot.
    bool abre(const Configuracao &c, QString *erro = nullptr);
    void fecha();
    bool aberto() const;
    const Configuracao &configuracao() const { return config_; }

Q_SIGNALS:
    void pacote(const QString &texto);
    void conexao(bool ligada);

private:
    void le();
    QSerialPort *porta_;
    SeparadorPacotes separador_;
    Configuracao config_;
};

} // namespace valto::serial
