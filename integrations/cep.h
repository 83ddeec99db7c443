#pragma once
// Postal-code (CEP) lookup: asks the postal-code service for a code, keeps the
// answer in Dados and copies its city and postal code into VALTO_FIN.CIDADE and
// VALTO_FIN.CEP; also the data of the search by address (the rows the user
// picks from). Widget-free: the search window shows CDS and calls Localizar.
//
// Installation settings:
//   cep_url           SOAP address of the service (not its WSDL)
//   cep_chave_inicio  the operator's fixed pieces of the access token,
//   cep_chave_meio    in the order they enter it (two, one and seven digits)
//   cep_chave_fim
// The token is an MD5 digest; it is never shown, stored or put in a message.

#include "ws_cep.h"

#include "platform/db/database.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace valto::integrations {

struct TDadosCEP {
    qint64 IDCidade = 0;      // ID_CIDADE of VALTO_FIN.CIDADE
    QString CodigoMunicipio;  // IBGE code
    QString CEP;              // "00000-000"
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

// One result of the search by address.
struct TCepLinha {
    QString Cep;        // "00000-000"
    QString Endereco;   // at most 100 characters
    QString Bairro;     // at most 100 characters
    QString Municipio;
    QString Uf;
};

// The search results as the grid "Resultados" shows them: columns Cep,
// Endereco, Bairro, Municipio, Uf; read-only.
class TCepResultados : public QAbstractTableModel {
public:
    enum Coluna { Cep, Endereco, Bairro, Municipio, Uf, Colunas };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<TCepLinha> &linhas() const { return linhas_; }
    // Recreates the rows from a service answer.
    void recria(const CepStructArray &itens);

private:
    std::vector<TCepLinha> linhas_;
};

// The city of a state and name as registered, registered now when missing;
// two sessions registering the same new city both get the one row.
qint64 cidadeRegistrada(db::Database &d, const QString &uf, const QString &municipio, const QString &codigoIbge);

class TF_CEP {
public:
    TF_CEP() = default;
    TF_CEP(const TF_CEP &) = delete;
    TF_CEP &operator=(const TF_CEP &) = delete;

    TDadosCEP Dados;
    TCepResultados CDS;

    // Result codes.
    static constexpr int kEncontrado = 0;
    static constexpr int kNaoEncontrado = -1;
    static constexpr int kFalha = 9;
    static constexpr int kNaoConfirmado = -2;

    // Looks a code "00000-000" up at the service: 0 found (Dados filled, city
    // and postal code recorded), -1 not found or not in that form (nothing is
    // sent then), 9 the service or the database failed. Never raises.
    int Consulta(const QString &pCEP);

    // The search window: shown modally by `janela`, which answers the row of
    // CDS chosen with OK, or nothing when the window was not closed with OK.
    using JanelaPesquisa = std::function<std::optional<int>(TF_CEP &)>;
    // -2 when not confirmed (Dados unchanged), else Consulta of the chosen row's Cep.
    int Pesquisa(const JanelaPesquisa &janela);

    // "&Localizar": asks the service for the addresses matching the search
    // fields (upper case, as the window's edits give them) and recreates CDS.
    // Errors raise, for the error window; CDS keeps its rows then.
    void Localizar(const QString &uf, const QString &municipio, const QString &bairro, const QString &endereco,
                   int limite = 30);

    // The local register: fills Dados from VALTO_FIN.CEP and its city; 0 found, -1 not.
    int ConsultaCepLocal(const QString &cep);

    // IDCidade := 0 and the texts of Dados emptied.
    void Inicializa();
    // Records Dados's city (when new) and postal code (when new), both or neither.
    void SincronizaTabelas();

private:
    IQRVCep servico() const;
    QString hashAutenticacao() const;
    QString info() const;
};

} // namespace valto::integrations
