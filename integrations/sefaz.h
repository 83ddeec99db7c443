#pragma once
// Taxpayer-registry (SEFAZ) query: asks whether a CNPJ's state registration is
// active, through the e-document manager or directly at the tax authority,
// with answers kept a day in VALTO.CACHE_CADASTRO. Widget-free: the dialog
// shows the labels kept here and calls Prosseguir/Confirmar; the purchase-order
// save checks call ConsultaCNPJ alone.
//
// The settings are the current company's row of VALTO_NFE.PARAMETROS. The
// direct route ("N") reads, when the file nfeConfig.ini lies in the host's
// folder, its [WebService] ConsultaCadastro address and then presents the
// company's certificate; without the file it asks the address of the
// installation setting sefaz_cadastro_url, with no certificate.
// No password of the settings reaches a message, a log or the cache.

#include "cep.h"

#include <QString>
#include <functional>
#include <memory>

namespace valto::integrations {

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

struct TXMLCadastro {
    QString XML;
    QString SituacaoRetorno;   // "cStat"
    QString MotivoRetorno;     // "xMotivo", or the reason of a failure
    QString SituacaoCadastro;  // "cSit": "1" active
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

class TF_SEFAZ {
public:
    TF_SEFAZ();
    ~TF_SEFAZ();
    TF_SEFAZ(const TF_SEFAZ &) = delete;
    TF_SEFAZ &operator=(const TF_SEFAZ &) = delete;

    // Results.
    static constexpr int kAtivo = 0;
    static constexpr int kInativo = 1;
    static constexpr int kSemResposta = -1;
    static constexpr int kCepNaoEncontrado = 3;
    static constexpr int kFalhaCep = 9;

    TXMLCadastro XMLCadastro;

    // 0 active, 1 registered but not active, -1 no usable answer (the reason
    // in XMLCadastro.MotivoRetorno and LProgresso). Never raises.
    int ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF);

    // The dialog: shown modally by `janela` over this object; answers _Resultado.
    using Janela = std::function<void(TF_SEFAZ &)>;
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ, const Janela &janela);

    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;

    static QString GetValueTag(const QString &sTag, const QString &sXML);
    static bool FindString(const QString &sSubString, const QString &sString);
    // "&amp;", "&aacute;", "&#231;", "&#xE7;" and the like as their characters.
    static QString DecodificaEntidadesHtml(const QString &texto);

    // The dialog's steps. Prosseguir: the query for the chosen state and the
    // postal-code check; answers true when the result panel is to be shown
    // (0, 1, 3), false when the user is to be asked for a new query.
    bool Prosseguir(const QString &uf);
    // "C&onfirmar": with the postal-code service's address chosen, it replaces
    // the registry's street, district, city and state, and the number is emptied.
    void Confirmar(bool enderecoDoCep);

    // The dialog's texts, kept here so the dialog only shows them.
    QString LProgresso;
    QString L_nome, R_endereco1, R_endereco2, L_cep;
    bool R_endereco2Habilitado = true;
    // Called whenever LProgresso changes (the dialog repaints it).
    std::function<void(const QString &)> aoProgresso;

    double codigoEmpresa() const { return _CodigoEmpresa; }
    TTipoDocumentoConsulta tipoDocumento() const { return _TipoDocumento; }
    const QString &documento() const { return _Documento; }
    int resultado() const { return _Resultado; }
    TF_CEP &cep() { return *_F_CEP; }

private:
    void progresso(const QString &texto);
    void consultaRegistro(const QString &numero, const QString &uf);
    void leBloco(const QString &bloco);
    void leEndereco(const QString &bloco);
    QString cidadePorCodigo(const QString &cMun, const QString &uf) const;
    void mostraCadastro();

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    QString _Documento;
    int _Resultado = kSemResposta;
    std::unique_ptr<TF_CEP> _F_CEP;
};

} // namespace valto::integrations
