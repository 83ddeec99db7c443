#pragma once
// The traceability service's operations (resources) by name, and the field
// maps that say which dataset column becomes which JSON member, with which type.

#include "fmx_utils.h"

#include <QString>
#include <vector>

namespace valto::integrations {

class TFMXRecursosAPI {
public:
    // AIDAPI 0: the API whose upper-cased name equals the upper-cased ANomeAPI; otherwise the API of that id.
    TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, int AIDAPI);

    QString EscalaAbate() { return BuscaRecurso(QStringLiteral("EscalaAbate")); }
    QString SolicitaCodigoBarras() { return BuscaRecurso(QStringLiteral("SolicitaCodigoBarras")); }
    QString EnviaClassificacaoAbate() { return BuscaRecurso(QStringLiteral("EnviaClassificacaoAbate")); }
    QString EnviaCorrelacionamentoAbate() { return BuscaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate")); }
    QString AtualizaPesoResgate() { return BuscaRecurso(QStringLiteral("AtualizaPesoResgate")); }
    QString AtualizaPeso() { return BuscaRecurso(QStringLiteral("AtualizaPeso")); }
    QString CancelaPeso() { return BuscaRecurso(QStringLiteral("CancelaPeso")); }
    QString CancelaPesoMorto() { return BuscaRecurso(QStringLiteral("CancelaPesoMorto")); }
    QString ConsultaSequencialIA() { return BuscaRecurso(QStringLiteral("ConsultaSequencial")); }

    // The trimmed path of the resource (name compared exactly); an empty one raises
    // "<name> , Recurso não encontrado/não cadastrado". Sets ULTIMOIDINTEGRACAO either way.
    QString BuscaRecurso(const QString &ANomeRecurso);

    QString DBNAME;
    QString NOMEAPI;
    int IDAPI = 0;
    qlonglong ULTIMOIDINTEGRACAO = 0;
};

// A field map: items in order, looked up by dataset column without regard to case.
class MapaCampos {
public:
    MapaCampos(std::initializer_list<TDeDadosParaJSON> itens) : itens_(itens) {}
    const std::vector<TDeDadosParaJSON> &itens() const { return itens_; }
    // nullptr when no item names that column.
    const TDeDadosParaJSON *porColuna(const QString &coluna) const;

private:
    std::vector<TDeDadosParaJSON> itens_;
};

// Built once, on first use; read-only afterwards.
const MapaCampos &MapaEscalaAbate();
const MapaCampos &MapaNotaFiscal();
const MapaCampos &MapaClassificacaoAbate();
const MapaCampos &MapaPesoResgate();
const MapaCampos &MapaAtualizaPeso();
const MapaCampos &MapaCancelaPeso();
const MapaCampos &MapaCorrelacionamento();
const MapaCampos &MapaCodigoBarras();

} // namespace valto::integrations
