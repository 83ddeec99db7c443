/*
 * Opens a serial port with the settings of a parameter row and emits the packets that arrive on it
 * as text. configuracaoDoParametro() builds the settings and abre() applies them; from then on
 * readyRead drives le(), which feeds the raw bytes to SeparadorPacotes and emits what that
 * completes. The splitter keeps its partial packet between reads, so a packet may arrive in
 * several pieces. Listeners learn of opening and closing through conexao.
 */
#include "platform/serial/leitor_serial.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QtDebug>

namespace valto::serial {

Configuracao configuracaoDoParametro(const QVariant &porta, const QVariant &baud, const QVariant &bitsDados,
                                     const QVariant &bitsParada, const QVariant &paridade, const QVariant &fluxo,
                                     Configuracao c) {
    if (!porta.isNull() && !porta.toString().trimmed().isEmpty()) c.porta = porta.toString().trimmed();
    bool ok = false;
    const int b = baud.toString().trimmed().toInt(&ok);
    // A null, non-numeric or unlisted rate leaves the one already in c; 115200, for example, is
    // ignored.
    if (ok && (b == 2400 || b == 4800 || b == 9600 || b == 14400 || b == 19200 || b == 38400)) c.baud = b;
    const int d = bitsDados.toString().trimmed().toInt(&ok);
    if (ok && d >= 5 && d <= 8) c.bitsDados = d;
    // A decimal comma is accepted, so "1,5" reads as "1.5". Anything but "1", null included,
    // selects two stop bits, whatever the base holds.
    const QString parada = bitsParada.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (parada == QLatin1String("1")) {
        c.parada = Parada::Um;
    } else {
        if (parada == QLatin1String("1.5"))
            qWarning("Leitor de código de barras: 1,5 bit de parada não é suportado nesta porta; usando 2.");
        c.parada = Parada::Dois;
    }
    // Parity and flow names are compared exactly, without trimming or case folding. A null parity
    // therefore becomes space, not the value of the base.
    const QString p = paridade.toString();
    c.paridade = p == QStringLiteral("Nenhum") ? Paridade::Nenhuma
               : p == QStringLiteral("Par")    ? Paridade::Par
               : p == QStringLiteral("Ímpar")  ? Paridade::Impar
               : p == QStringLiteral("Marca")  ? Paridade::Marca
                                               : Paridade::Espaco;
    const QString f = fluxo.toString();
    if (f == QStringLiteral("Nenhum")) c.fluxo = Fluxo::Nenhum;
    else if (f == QStringLiteral("Hardware")) c.fluxo = Fluxo::Hardware;
    else if (f == QStringLiteral("Software")) c.fluxo = Fluxo::Software;
    return c;
}

QStringList portasDisponiveis() {
    QStringList r;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts()) r << p.systemLocation();
    r.removeDuplicates();
    r.sort();
    return r;
}

QString dispositivo(const QString &porta) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(porta.trimmed());
    // COM2 gives /dev/ttyS1. COM0, or a number too large for an int (toInt yields 0), falls
    // through and is returned unchanged.
    if (m.hasMatch() && m.captured(1).toInt() > 0) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return porta.trimmed();
}

// Returns the packets completed by these bytes, without their CR LF: "A\r\nB" yields "A" and keeps
// "B" for the next call. Two terminators in a row yield an empty packet.
QStringList SeparadorPacotes::recebe(const QByteArray &dados) {
    QStringList pacotes;
    buffer_ += dados;
    for (;;) {
        const qsizetype fim = buffer_.indexOf("\r\n");
        if (fim < 0) break;
        // While discarding, this terminator belongs to the oversized packet, so nothing is emitted
        // and normal delivery resumes after it.
        if (!descartando_) pacotes << QString::fromLatin1(buffer_.left(fim));
        descartando_ = false;
        buffer_.remove(0, fim + 2);
    }
    if (buffer_.size() > kMaximo) {
        // a reading that never ends is noise; the rest of it is dropped up to its end
        ++descartados_;
        descartando_ = true;
        // A final CR is kept because its LF may come with the next bytes; without it the
        // terminator would be missed and the following packet lost too.
        buffer_ = buffer_.right(1) == "\r" ? QByteArray("\r") : QByteArray();
    }
    return pacotes;
}

LeitorSerial::LeitorSerial(QObject *parent) : QObject(parent), porta_(new QSerialPort(this)) {
    connect(porta_, &QSerialPort::readyRead, this, &LeitorSerial::le);
    connect(porta_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && porta_->isOpen()) fecha();
    });
}

LeitorSerial::~LeitorSerial() {
    // no one is told: the listeners may be going away too
    if (porta_->isOpen()) porta_->close();
}

bool LeitorSerial::abre(const Configuracao &c, QString *erro) {
    fecha();
    // Stored before the attempt, so configuracao() returns these settings even if opening fails.
    config_ = c;
    // A new splitter drops the partial packet of the previous connection and resets its count.
    separador_ = SeparadorPacotes();
    porta_->setPortName(dispositivo(c.porta));
    porta_->setBaudRate(c.baud);
    porta_->setDataBits(QSerialPort::DataBits(c.bitsDados));
    porta_->setStopBits(c.parada == Parada::Um ? QSerialPort::OneStop : QSerialPort::TwoStop);
    switch (c.paridade) {
    case Paridade::Nenhuma: porta_->setParity(QSerialPort::NoParity); break;
    case Paridade::Par: porta_->setParity(QSerialPort::EvenParity); break;
    case Paridade::Impar: porta_->setParity(QSerialPort::OddParity); break;
    case Paridade::Marca: porta_->setParity(QSerialPort::MarkParity); break;
    case Paridade::Espaco: porta_->setParity(QSerialPort::SpaceParity); break;
    }
    porta_->setFlowControl(c.fluxo == Fluxo::Hardware   ? QSerialPort::HardwareControl
                           : c.fluxo == Fluxo::Software ? QSerialPort::SoftwareControl
                                                        : QSerialPort::NoFlowControl);
    if (!porta_->open(QIODevice::ReadOnly)) {
        if (erro) *erro = porta_->errorString();
        return false;
    }
    Q_EMIT conexao(true);
    return true;
}

void LeitorSerial::fecha() {
    if (!porta_->isOpen()) return;
    // Closed before the signal, so a listener that asks aberto() gets false.
    porta_->close();
    Q_EMIT conexao(false);
}

bool LeitorSerial::aberto() const { return porta_->isOpen(); }

void LeitorSerial::le() {
    for (const QString &p : separador_.recebe(porta_->readAll())) Q_EMIT pacote(p);
}

} // namespace valto::serial
