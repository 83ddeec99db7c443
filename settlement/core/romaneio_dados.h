#pragma once
// The printing datasets the dot-matrix weighing lists read: the lot header, the
// weighing rows and the totals by species, weight class, typing and quality, the
// priced classes of layout L and the queries of layouts G, J and I. Every value
// is bound; weights and means are exact decimals as the database computed them.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace valto::db { class Database; }

namespace valto::romaneio {

// One row of the lot header (the editor's lot-header dataset).
struct CabecalhoLote {
    qlonglong lote = 0;
    qlonglong ordemCompra = 0;
    QString numeroLote, sequencia;
    QString pecuarista, propriedadeRural, cidade, uf;
    QString cabecas;
    QString especie;
    QString dataInicio, horaInicio;   // "DD/MM/YYYY" and "HH24:MI"; empty without a start
    QDate dataAbate;
    QString descricaoDestino;
    QString observacoes;
};

// One weighing row (the editor's weighing-rows dataset).
struct Pesagem {
    int item = 0;
    QString especie;
    QString carcaca1, carcaca2;
    Decimal peso1, peso2, total, pesoArroba;
    QString sigla, tipificacao, qualidade, classificacao;
    qlonglong idCarcacaPesagem = 0;
    qlonglong idEspecieGado = 0;
    QString pesagemUnica;
    qlonglong sequenciaAbate = 0;
    std::optional<qlonglong> sequenciaAbateRegistro;
};

struct Totalizacao {
    Decimal totalFinal, qtdeCabecas, media, mediaArroba;
    Decimal qtdeCabecasItens, totalFinalItens, mediaItens, mediaArrobaItem, totalArroba;
};

struct Especie { qlonglong id = 0; QString descricao; };

// A row of the classification, typing or quality totals.
struct LinhaTotal {
    QString descricao;
    Decimal quantidade, peso, media;
};

struct LinhaLayoutD {
    QString especie, classificacao, tipificacao, qualidade;
    Decimal quantidade, peso, media;
};

// Layout L's classes with the lot's prices per arroba.
struct LinhaClassePreco {
    QString descricao;
    Decimal quantidade, peso, media, mediaArroba, valorArroba;
};

// The weighing range every total covers.
struct Faixa {
    qlonglong lote = 0;
    qlonglong primeira = 0, ultima = 0;
};

// How the half carcasses count: the editor's datasets count each half as half a
// head under its own typing and quality; the text writers of the e-mail count a
// weighing whole under its own.
enum class Contagem { Meias, Inteiras };

std::optional<CabecalhoLote> cabecalhoLote(db::Database &d, qlonglong idLoteAbate);
// `somenteRegistradas`: the layout-I branch, only weighings with a slaughter registration.
std::vector<Pesagem> pesagens(db::Database &d, qlonglong idLoteAbate, bool somenteRegistradas = false);
Totalizacao totalizacao(db::Database &d, const Faixa &f, qlonglong idEspecie);
std::vector<Especie> especies(db::Database &d, const Faixa &f);
std::vector<LinhaTotal> totaisClassificacao(db::Database &d, const Faixa &f, qlonglong idEspecie);
std::vector<LinhaTotal> totaisTipificacao(db::Database &d, const Faixa &f, qlonglong idEspecie, Contagem c);
std::vector<LinhaTotal> totaisQualidade(db::Database &d, const Faixa &f, qlonglong idEspecie, Contagem c);
std::vector<LinhaLayoutD> totaisLayoutD(db::Database &d, const Faixa &f, Contagem c);
int quantidadeEspecies(db::Database &d, const Faixa &f);
std::vector<LinhaClassePreco> classesComPreco(db::Database &d, const Faixa &f, qlonglong idEspecie);
// First 30 characters of the company's name; empty when there is none.
QString nomeEmpresa(db::Database &d, int codigoEmpresa);

// Layout G.
struct CabecalhoG {
    QDate dataAbate;
    QString assessor, pecuarista;
    QString lote;
    QString horaInicio, horaFim;
};
struct PesagemG {
    int numeroCarcaca = 0;
    QString produto;
    Decimal peso, peso2, total;
};
struct ResumoG {
    QString especie;
    int condenado = 0;
    Decimal quantidade, peso, media;
    int totalLinha = 0;
    Decimal quantidadeGrupo, pesoGrupo, mediaGrupo;
    Decimal quantidadeTotal, pesoTotal, mediaTotal;
    int ultimaLinha = 0;
};
std::optional<CabecalhoG> cabecalhoG(db::Database &d, qlonglong idLoteAbate);
std::vector<PesagemG> pesagensG(db::Database &d, qlonglong idLoteAbate);
std::vector<ResumoG> resumoG(db::Database &d, qlonglong idLoteAbate);

// Layouts J and I.
struct CabecalhoJ {
    QString razaoEmpresa;
    QString lote;
    QDate dataImpressa, dataAbate;
    QString pecuarista, usuario, assessor, fazenda, cidade, contrato;
};
struct PesagemJ {
    std::optional<qlonglong> sequenciaAbate;
    QString especie;
    Decimal peso1, peso2, pesoTotal, peso1Descontado, peso2Descontado, pesoTotalDescontado;
    QString classificacao, faixaPeso;
    Decimal pesoArroba;
};
struct ResumoJ {
    QString especie, destino, classificacao;
    Decimal qtdeCabecas, pesoBruto, quebraPeso, pesoLiquido, mediaKg, mediaKgArroba;
    Decimal qtdeCabecasTotal, pesoBrutoTotal, pesoLiquidoTotal, quebraPesoTotal, mediaKgTotal;
};
std::optional<CabecalhoJ> cabecalhoJ(db::Database &d, qlonglong idLoteAbate);
std::vector<PesagemJ> pesagensJ(db::Database &d, qlonglong idLoteAbate);
std::vector<ResumoJ> resumoJ(db::Database &d, qlonglong idLoteAbate);

} // namespace valto::romaneio
