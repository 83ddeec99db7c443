/*
 * Reads a purchase order through four queries and lays it out in two forms, the order itself and
 * an annex with table prices, negotiated prices and payment terms. Both forms share the order's
 * header, the totals and the advances block, and differ in columns and sub-reports. The calls go
 * in a fixed order: open the queries for an order, set the logo, build a form, turn it into PDF,
 * and only then close the queries, since the layout reads from them. Two free functions at the end
 * run this path and store the bytes, one as a workflow attachment, the other in the order's row.
 */
#include "relatorio_ordem.h"

#include "framework/core/routines.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace valto::ordens {

using namespace report;

namespace {

// Gives one row per item, with the order, company, rancher and farm columns repeated on each, so
// the header can read them from the item rows. Items, species and company are inner joins: an
// order without items gives no row at all. The other tables are left joins, so a missing carrier
// or price table only leaves its columns null. An item's value is weight times price times head
// count, with null taken as 0: 18 x 300 x 10 gives 54000.
const char *kRelatorio =
    "SELECT e.razao_social AS fornecedor, e.razao_social,\n"
    "       trim(coalesce(e.endereco, '') || CASE WHEN e.numero IS NULL THEN '' ELSE ', ' || e.numero END)\n"
    "         AS enderecoempresa,\n"
    "       e.cidade AS cidadeempresa, coalesce(e.fone, '') || ' / ' || coalesce(e.fax, '') AS fonefax,\n"
    "       coalesce(valto.formata_cnpj(valto.so_numero(e.cgc)), '') || ' / ' || coalesce(e.inscricao_estadual, '')\n"
    "         AS cnpj_inscricao,\n"
    "       e.smtp AS host_smtp, e.porta AS porta_smtp, e.possui_conexao_segura_ssl, e.smtp AS host_pop3,\n"
    "       e.pop3 AS porta_pop3, e.porta_internet, e.e_mail_comprador, e.utiliza_autenticacao_servidor,\n"
    "       e.gravar_senha_autenticacao, e.senha_autenticacao, trim(valto.usuario()) AS usuario,\n"
    "       o.id_ordem_compra_gado, o.data_emissao,\n"
    "       coalesce(pr.distancia_terra, 0) + coalesce(pr.distancia_asfalto, 0) AS km_frete,\n"
    "       lpad(o.id_entidade_acessor::bigint::text, 8, '0') AS id_assessor,\n"
    "       lpad(o.id_entidade_proprietario::bigint::text, 8, '0') AS id_pecuarista,\n"
    "       lpad(o.id_propriedade_rural::bigint::text, 8, '0') AS id_propriedade,\n"
    "       ea.nome AS nome_assessor, ep.nome AS nome_pecuarista, ep.id_entidade AS id_entidade_pecuarista,\n"
    "       ep.e_mail AS e_mail_pecuarista, pr.descricao AS descricao_propriedade_rural,\n"
    "       coalesce(pr.cnpj_propriedade, ep.cpf_cnpj) AS cpf_cnpj, pr.inscricao_produtor,\n"
    "       trim(coalesce(pr.endereco, '') || CASE WHEN pr.numero IS NULL THEN '' ELSE ', ' || pr.numero END) AS endereco,\n"
    "       pr.cep, ci.descricao AS descricao_cidade, ci.uf, pr.telefone AS fone, NULL::text AS fax,\n"
    "       o.data_compra, o.data_embarque, o.data_abate,\n"
    "       CASE WHEN o.peso_morto = 1 THEN 'Morto' ELSE 'Vivo' END AS tipopeso,\n"
    "       o.observacao, o.observacao_recebimento, o.quantidade_caminhao, o.justificativa_acima_tabela,\n"
    "       lpad(o.sequencial_transportadora::bigint::text, 8, '0') AS codigo_transportadora,\n"
    "       t.razao_social AS razao_transportadora,\n"
    "       CASE WHEN o.tipo_frete = 'C' THEN 'A Cargo do Comprador' ELSE 'A Cargo do Produtor' END AS tipofrete,\n"
    "       es.descricao AS descricao_especie, i.quantidade, i.peso_medio, i.valor_pauta, i.valor_arroba,\n"
    "       coalesce(i.peso_medio, 0) * coalesce(i.valor_arroba, 0) * coalesce(i.quantidade, 0) AS valoritem,\n"
    "       sum(coalesce(i.peso_medio, 0) * coalesce(i.valor_arroba, 0) * coalesce(i.quantidade, 0))\n"
    "         OVER () AS valor_total,\n"
    "       sum(coalesce(i.quantidade, 0)) OVER () AS quantidade_cabecas,\n"
    "       pi.valor_base AS valor_tabela_preco, pi.valor_margem_negociacao AS valor_tabela_tolerancia,\n"
    "       coalesce(p.aprovacao_ordem_compra, 0) AS aprovacao_ordem_compra, pc.termo_de_aceite\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  JOIN valto_pec.item_ordem_compra_gado i ON i.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
    "  JOIN valto_pec.especie_gado es ON es.id_especie_gado = i.id_especie_gado\n"
    "  JOIN valto_fis.empresa e ON e.codigo_empresa = o.codigo_empresa\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    "  LEFT JOIN valto_ven.transportadora t ON t.sequencial_transportadora = o.sequencial_transportadora\n"
    "  LEFT JOIN valto_pec.preco_originacao_item pi ON pi.id_preco_originacao = o.id_preco_originacao\n"
    "   AND pi.id_especie_gado = i.id_especie_gado\n"
    "  LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = o.codigo_empresa\n"
    "  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = o.codigo_empresa\n"
    " WHERE o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
    " ORDER BY o.id_ordem_compra_gado, i.id_item_ordem_compra_gado";

// The bank prints as its code padded to three digits and its name, so code 1 with the name X
// becomes "001 - X". The left join keeps an advance whose bank is not registered; it then shows
// the code alone.
const char *kAdiantamentos =
    "SELECT a.data_pagamento, a.tipo, a.favorecido, lpad(a.codigo_banco::text, 3, '0') AS codigo_banco, b.nome AS nome_banco,\n"
    "       CASE WHEN coalesce(b.nome, '') = '' THEN lpad(a.codigo_banco::text, 3, '0')\n"
    "            ELSE lpad(a.codigo_banco::text, 3, '0') || ' - ' || b.nome END AS banco, a.agencia,\n"
    "       a.conta_corrente, a.valor, CASE WHEN a.deduz_acerto_final = 1 THEN 'Sim' ELSE 'Não' END AS deduzir\n"
    "  FROM valto_pec.adiantamento_compra_gado a\n"
    "  LEFT JOIN valto_fin.banco b ON b.codigo_banco = a.codigo_banco\n"
    " WHERE a.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
    " ORDER BY a.data_pagamento, a.id_adiantamento_compra_gado";

// The heading travels as a column of the rows: a negotiated term of 30 days gives "Preços
// Negociados com Prazo Mínimo de 30 dias", while null or 0 gives the short heading. The annex
// prints it as the block's title.
const char *kNegociacao =
    "SELECT oc.id_especie_gado, es.descricao, oc.valor_tabela, oc.valor_negociado, oc.valor_margem_negociacao,\n"
    "       pc.unidade_compra,\n"
    "       CASE WHEN coalesce(o.dias_prazo_negociado, 0) > 0\n"
    "            THEN 'Preços Negociados com Prazo Mínimo de ' || o.dias_prazo_negociado || ' dias'\n"
    "            ELSE 'Preços Negociados' END AS label_precos_negociados\n"
    "  FROM valto_pec.preco_originacao_item_oc oc\n"
    "  JOIN valto_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = oc.id_ordem_compra_gado\n"
    "  JOIN valto_pec.especie_gado es ON es.id_especie_gado = oc.id_especie_gado\n"
    "  LEFT JOIN valto_pec.parametro_ordem_compra_gado pc ON pc.codigo_empresa = o.codigo_empresa\n"
    " WHERE oc.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
    " ORDER BY oc.id_especie_gado";

// The quoted names keep their capitals and accents in the result, and the annex's payment columns
// ask for them by those names, so rename them in both places. Terms are sorted by the days of the
// payment form, then by their own id.
const char *kFormaPagamento =
    "SELECT f.codigo_forma_pagamento AS \"Código\", fp.descricao AS \"Descrição\", f.data AS \"Data\",\n"
    "       f.porcentagem AS \"Percentual\", et.codigo_especie AS especie_titulo,\n"
    "       CASE f.forma_pagamento WHEN 'VI' THEN 'A Vista' WHEN 'PR' THEN 'A Prazo' END AS descricao_forma_pagamento,\n"
    "       f.valor_parcela\n"
    "  FROM valto_pec.forma_pagamento_ordem_compra f\n"
    "  LEFT JOIN valto_mat.forma_pagamento fp ON fp.codigo_forma_pagamento = f.codigo_forma_pagamento\n"
    "  LEFT JOIN valto_fin.especie_titulo et ON et.sequencial_especie_titulo = f.sequencial_especie_titulo\n"
    " WHERE f.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
    " ORDER BY fp.dias, f.id_forma_pagamen_ordem_compra";

// Only prepares the query: the order's number is bound and the rows are read in abre(). The caller
// owns the result, and the class deletes it in its destructor.
db::Query *consulta(db::Database &d, const char *sql, const char *nome) {
    auto *q = new db::Query(&d);
    q->setObjectName(QString::fromLatin1(nome));
    q->setSql(QString::fromUtf8(sql));
    return q;
}

QString S(const char *t) { return QString::fromUtf8(t); }

// A caption and its field on one line of a header.
void rotulo(Band &b, double x, double y, double wRotulo, double wCampo, const char *titulo, const QString &campo,
            Format f = Format::Auto) {
    b.add(text(QRectF(x, y, wRotulo, 5), S(titulo))).size(8).setBold();
    Element &e = b.add(field(QRectF(x + wRotulo, y, wCampo, 5), campo));
    e.size(8);
    e.format = f;
}

// A printed column: its head and its values share one box and one alignment,
// numbers ranged right under a head ranged right.
enum class Tipo { Texto, Memo, Codigo, Inteiro, Valor, Data };
// Position and width are in the same units as the bands, whose full width is 190. The title and
// the field name are plain pointers, so they must point to text that outlives the list, as the
// literals used here do.
struct Coluna {
    double x, w;
    const char *titulo;
    const char *campo;
    Tipo tipo;
    // A code is formatted as an integer but stays out of this list, because it identifies
    // something and is not a quantity to be compared by its digits. The choice here must agree
    // with the cases in valores() that call right(), or a head would part from its values.
    bool direita() const { return tipo == Tipo::Inteiro || tipo == Tipo::Valor; }
};

// Takes the height as an argument because heads stand below other content in their band, while
// valores() places its fields at 0 of a detail band. Give both the same list, so that the heads
// stay over their values.
void titulos(Band &b, double y, std::initializer_list<Coluna> cols) {
    for (const Coluna &c : cols) {
        Element &t = b.add(text(QRectF(c.x, y, c.w, 5), S(c.titulo))).size(8).setBold();
        if (c.direita()) t.right();
    }
}

void valores(Band &b, std::initializer_list<Coluna> cols) {
    for (const Coluna &c : cols) {
        const QString campo = S(c.campo);
        // A memo wraps its text and a plain field does not, so only a column typed Memo can take a
        // second line. The field name passes through UTF-8 because some result columns have
        // accents in their names.
        Element &e = b.add(c.tipo == Tipo::Memo ? memo(QRectF(c.x, 0, c.w, 5), campo) : field(QRectF(c.x, 0, c.w, 5), campo));
        e.size(8);
        switch (c.tipo) {
        case Tipo::Codigo: e.integer(); break;
        case Tipo::Inteiro: e.integer().right(); break;
        case Tipo::Valor: e.number(2).right(); break;
        case Tipo::Data: e.date(); break;
        case Tipo::Texto:
        case Tipo::Memo: break;
        }
    }
}

// The widths add up to the full 190, the last column running from 161 to 190. The totals in
// cabecalhoOrdem() repeat the position and width of Quantidade (50, 25) and Valor Item (161, 29)
// as plain numbers, so a column moved here must be moved there too.
const std::initializer_list<Coluna> kColunasOrdem = {
    {0, 50, "Espécie do Gado", "DESCRICAO_ESPECIE", Tipo::Texto}, {50, 25, "Quantidade", "QUANTIDADE", Tipo::Inteiro},
    {75, 30, "Média de Peso", "PESO_MEDIO", Tipo::Valor},          {105, 28, "Valor Pauta", "VALOR_PAUTA", Tipo::Valor},
    {133, 28, "Valor Arroba", "VALOR_ARROBA", Tipo::Valor},        {161, 29, "Valor Item", "VALORITEM", Tipo::Valor}};
// Seven columns in the same 190, making room for the table price and its tolerance. Here the
// totals stand under Quantidade at 40, width 20, and Valor Item at 110, width 30; cabecalhoOrdem()
// holds those numbers as well.
const std::initializer_list<Coluna> kColunasAnexo = {
    {0, 40, "Espécie do Gado", "DESCRICAO_ESPECIE", Tipo::Texto},
    {40, 20, "Quantidade", "QUANTIDADE", Tipo::Inteiro},
    {60, 25, "Média de Peso", "PESO_MEDIO", Tipo::Valor},
    {85, 25, "Valor Unitário", "VALOR_ARROBA", Tipo::Valor},
    {110, 30, "Valor Item", "VALORITEM", Tipo::Valor},
    {140, 25, "Valor Tabela", "VALOR_TABELA_PRECO", Tipo::Valor},
    {165, 25, "Tolerância", "VALOR_TABELA_TOLERANCIA", Tipo::Valor}};

bool temAdiantamentos(db::Database &d, const QVariant &id) {
    return db::variantToInt(d.scalar(QStringLiteral("SELECT count(*) FROM valto_pec.adiantamento_compra_gado\n"
                                                    " WHERE id_ordem_compra_gado = :id"),
                                     {{QStringLiteral("id"), id}})) > 0;
}

} // namespace

// The queries are created but not opened, so a form built before abre() would have neither rows
// nor an order number for its title.
RelatorioOrdemCompra::RelatorioOrdemCompra(db::Database &database) : db_(database) {
    Q_Relatorio = consulta(database, kRelatorio, "Q_Relatorio");
    Q_RelatorioAdiantamento = consulta(database, kAdiantamentos, "Q_RelatorioAdiantamento");
    QNegociacaoEspecie = consulta(database, kNegociacao, "QNegociacaoEspecie");
    Q_Forma_Pagamento = consulta(database, kFormaPagamento, "Q_Forma_Pagamento");
}

// The forms and their sub-reports point at these queries, so a report must be laid out while this
// object still lives.
RelatorioOrdemCompra::~RelatorioOrdemCompra() {
    for (db::Query *q : {Q_Relatorio, Q_RelatorioAdiantamento, QNegociacaoEspecie, Q_Forma_Pagamento}) delete q;
}

// Each query is closed before its parameter changes, so the same object can be opened again for
// another order. The number is also kept in id_, which the titles and the check for advances use.
// All rows are fetched at once, before any form is built.
void RelatorioOrdemCompra::abre(qlonglong idOrdem) {
    id_ = idOrdem;
    for (db::Query *q : {Q_Relatorio, Q_RelatorioAdiantamento, QNegociacaoEspecie, Q_Forma_Pagamento}) {
        q->close();
        q->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(idOrdem);
        q->open();
        q->fetchAll();
    }
}

// Call it after the PDF has been produced: the reports hold the queries and not a copy of their
// rows.
void RelatorioOrdemCompra::fecha() {
    for (db::Query *q : {Q_Relatorio, Q_RelatorioAdiantamento, QNegociacaoEspecie, Q_Forma_Pagamento}) q->close();
}

// Appends the advances as a sub-report of the given band, with its own heading, rows and total.
// The total sits at 171 with a width of 19, the box of the Valor column, so the two must change
// together.
void RelatorioOrdemCompra::blocoAdiantamentos(Band &b) {
    auto r = std::make_shared<Report>();
    r->data = Q_RelatorioAdiantamento;
    Band &h = r->titleBand;
    h.height = 12;
    h.add(text(QRectF(0, 1, 190, 5), S("Adiantamentos"))).setBold();
    // each column keeps a blank at its right: the bank's name never runs into the agency;
    // a long bank name takes a second line rather than being cut at its box
    const std::initializer_list<Coluna> cols = {
        {0, 18, "Data", "DATA_PAGAMENTO", Tipo::Data},        {19, 22, "Tipo", "TIPO", Tipo::Texto},
        {42, 40, "Favorecido", "FAVORECIDO", Tipo::Texto},    {83, 46, "Banco", "BANCO", Tipo::Memo},
        {130, 16, "Agência", "AGENCIA", Tipo::Texto},         {147, 23, "Conta Corrente", "CONTA_CORRENTE", Tipo::Texto},
        {171, 19, "Valor", "VALOR", Tipo::Valor}};
    titulos(h, 6, cols);
    r->summary.height = 6;
    r->summary.add(text(QRectF(120, 0, 48, 5), S("Total Adiantamento"))).size(8).setBold();
    r->summary.add(sum(QRectF(171, 0, 19, 5), QStringLiteral("VALOR"))).size(8).right();
    r->detail.height = 5;
    valores(r->detail, cols);
    // the row's texts stand on the bank's first line
    for (Element &e : r->detail.elements) e.align = (e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    // The class keeps a shared reference to each sub-report it builds; the next form built on this
    // object clears the list.
    filhos_.push_back(r);
    // The condition runs during layout, after this method has returned, so it captures the
    // database's address and a copy of the number and no local by reference. The database must
    // therefore outlive the layout.
    db::Database *d = &db_;
    const qlonglong id = id_;
    // read again as the footer prints: only an order with advances shows the block
    b.subReports.push_back({r, {}, [d, id](Context &) { return temAdiantamentos(*d, id); }});
}

// Fills the group that both forms break on, the order's number, with header, column heads, totals
// and advances. The flag for the annex leaves out the two notes frames and selects the other
// column list and the matching positions of the totals.
void RelatorioOrdemCompra::cabecalhoOrdem(Group &g, bool anexo) {
    g.field = QStringLiteral("ID_ORDEM_COMPRA_GADO");
    Band &h = g.header;
    h.height = anexo ? 62 : 75;
    double y = 2;
    rotulo(h, 0, y, 18, 30, "Emissão:", QStringLiteral("DATA_EMISSAO"), Format::Date);
    // The height is moved on inside the call, so whatever is added next with plain y lands on this
    // same line, as the name does here.
    rotulo(h, 0, y += 5, 18, 22, "Assessor:", QStringLiteral("ID_ASSESSOR"));
    h.add(field(QRectF(40, y, 150, 5), QStringLiteral("NOME_ASSESSOR"))).size(8);
    rotulo(h, 0, y += 5, 18, 22, "Pecuarista:", QStringLiteral("ID_PECUARISTA"));
    h.add(field(QRectF(40, y, 150, 5), QStringLiteral("NOME_PECUARISTA"))).size(8);
    rotulo(h, 0, y += 5, 18, 22, "Propriedade:", QStringLiteral("ID_PROPRIEDADE"));
    h.add(field(QRectF(40, y, 150, 5), QStringLiteral("DESCRICAO_PROPRIEDADE_RURAL"))).size(8);
    rotulo(h, 0, y += 5, 18, 90, "Endereço:", QStringLiteral("ENDERECO"));
    rotulo(h, 0, y += 5, 18, 50, "CNPJ:", QStringLiteral("CPF_CNPJ"));
    rotulo(h, 70, y, 10, 50, "I.E.:", QStringLiteral("INSCRICAO_PRODUTOR"));
    rotulo(h, 0, y += 5, 18, 60, "Cidade:", QStringLiteral("DESCRICAO_CIDADE"));
    h.add(field(QRectF(78, y, 10, 5), QStringLiteral("UF"))).size(8);
    rotulo(h, 95, y, 10, 30, "Cep:", QStringLiteral("CEP"));
    rotulo(h, 0, y += 5, 18, 40, "Fone:", QStringLiteral("FONE"));
    rotulo(h, 70, y, 10, 40, "Fax:", QStringLiteral("FAX"));
    rotulo(h, 0, y += 5, 25, 20, "Transportadora:", QStringLiteral("CODIGO_TRANSPORTADORA"));
    h.add(field(QRectF(45, y, 145, 5), QStringLiteral("RAZAO_TRANSPORTADORA"))).size(8);
    rotulo(h, 0, y += 5, 25, 15, "Qtde. Veículos:", QStringLiteral("QUANTIDADE_CAMINHAO"));
    rotulo(h, 45, y, 12, 45, "Frete:", QStringLiteral("TIPOFRETE"));
    rotulo(h, 110, y, 18, 25, "KM Total:", QStringLiteral("KM_FRETE"), Format::Number);
    y += 7;
    if (!anexo) {
        h.add(text(QRectF(0, y, 95, 4), S("Observações Gerais"))).size(7).setBold();
        h.add(text(QRectF(97, y, 93, 4), S("Observações Recebimento"))).size(7).setBold();
        // the notes wrap inside their frames; a long one grows the band and both frames with it
        h.add(rect(QRectF(0, y + 4, 95, 8))).stretches();
        h.add(rect(QRectF(97, y + 4, 93, 8))).stretches();
        h.add(memo(QRectF(1, y + 4.5, 93, 7), QStringLiteral("OBSERVACAO"))).size(7);
        h.add(memo(QRectF(98, y + 4.5, 91, 7), QStringLiteral("OBSERVACAO_RECEBIMENTO"))).size(7);
        y += 14;
    }
    titulos(h, y, anexo ? kColunasAnexo : kColunasOrdem);
    h.add(hline(0, 190, y + 5.5));

    Band &f = g.footer;
    f.height = 8;
    f.add(hline(0, 190, 0.5));
    f.add(text(QRectF(0, 1, 30, 5), S("Totais"))).size(8).setBold();
    // The horizontal numbers are those of the Quantidade and Valor Item columns in the list the
    // header used. The head count is printed without decimals.
    f.add(sum(QRectF(anexo ? 40 : 50, 1, anexo ? 20 : 25, 5), QStringLiteral("QUANTIDADE"))).number(0).right().size(8);
    f.add(sum(QRectF(anexo ? 110 : 161, 1, anexo ? 30 : 29, 5), QStringLiteral("VALORITEM"))).right().size(8);
    // The advances are attached here, so in the annex they come before the sub-reports that
    // ppReportAnexo() appends to the same footer.
    blocoAdiantamentos(f);
}

// Builds the order's own form from the open queries; abre() and the logo must come first, because
// the title and the image are taken now and not at layout. Building either form drops the
// sub-reports kept from the form before, so lay one out before building the next.
report::Report RelatorioOrdemCompra::ppReport1() {
    filhos_.clear();
    Report r;
    r.title = QStringLiteral("Ordem de Compra ") + QString::number(id_);
    r.data = Q_Relatorio;
    Band &ph = r.pageHeader;
    ph.height = 38;
    // The texts beside it start at 40 with or without a logo, so a missing one leaves a blank and
    // does not shift the heading.
    if (!logo_.isNull()) ph.add(image(QRectF(0, 0, 35, 22), logo_));
    ph.add(field(QRectF(40, 0, 150, 6), QStringLiteral("RAZAO_SOCIAL"))).size(11).setBold();
    rotulo(ph, 40, 6, 20, 130, "Empresa:", QStringLiteral("FORNECEDOR"));
    rotulo(ph, 40, 11, 20, 130, "Endereço:", QStringLiteral("ENDERECOEMPRESA"));
    rotulo(ph, 40, 16, 20, 130, "Município:", QStringLiteral("CIDADEEMPRESA"));
    rotulo(ph, 40, 21, 20, 130, "Fone/Fax:", QStringLiteral("FONEFAX"));
    rotulo(ph, 40, 26, 20, 130, "CNPJ / I.E.", QStringLiteral("CNPJ_INSCRICAO"));
    ph.add(text(QRectF(0, 31, 190, 6), r.title)).size(12).setBold().center();
    ph.add(hline(0, 190, 37.5));

    Group g;
    cabecalhoOrdem(g, false);
    // The group goes in by copy, so it has to be complete at this point; later changes to g would
    // not reach the report.
    r.groups.push_back(g);

    r.detail.height = 5;
    valores(r.detail, kColunasOrdem);

    r.summary.height = 10;
    // The acceptance text comes from the company's purchase-order parameters and closes the report
    // once, after the items. It is a memo because its length is not known beforehand.
    r.summary.add(memo(QRectF(0, 2, 190, 6), QStringLiteral("TERMO_DE_ACEITE"))).size(8);

    r.pageFooter.height = 6;
    r.pageFooter.add(hline(0, 190, 0.5));
    r.pageFooter.add(text(QRectF(0, 1, 80, 5), QStringLiteral("Emissão {date} {time}"))).size(7);
    r.pageFooter.add(text(QRectF(80, 1, 40, 5), QStringLiteral("Página {page} de {pages}"))).size(7).center();
    r.pageFooter.add(field(QRectF(130, 1, 60, 5), QStringLiteral("USUARIO"))).size(7).right();
    return r;
}

// Builds the annex on the same item rows, with a shorter page header that carries only the logo
// and the title. After the advances, the group's footer receives three more sub-reports in this
// order: justification, negotiated prices, payment terms.
report::Report RelatorioOrdemCompra::ppReportAnexo() {
    filhos_.clear();
    Report r;
    r.title = QStringLiteral("Ordem de Compra Nº ") + QString::number(id_);
    r.data = Q_Relatorio;
    Band &ph = r.pageHeader;
    ph.height = 24;
    if (!logo_.isNull()) ph.add(image(QRectF(0, 0, 35, 22), logo_));
    ph.add(text(QRectF(40, 6, 150, 8), r.title)).size(13).setBold().center();
    ph.add(hline(0, 190, 23.5));

    Group g;
    cabecalhoOrdem(g, true);
    // the justification box only when the closing gave one
    Band &j = g.footer;
    // This sub-report has no rows of its own, only a summary band. It reaches the order's data
    // through a pipeline named REL, which is why its memo names the column with that prefix while
    // the condition below reads it without one.
    auto just = std::make_shared<Report>();
    just->addPipeline(QStringLiteral("REL"), Q_Relatorio);
    just->summary.height = 14;
    just->summary.add(text(QRectF(0, 1, 190, 5), S("Justificativa Negociação Acima da Tolerância da Tabela de Preços")))
        .size(8).setBold();
    just->summary.add(memo(QRectF(0, 6, 190, 6), QStringLiteral("REL.JUSTIFICATIVA_ACIMA_TABELA"))).size(8);
    filhos_.push_back(just);
    j.subReports.push_back({just, {}, [](Context &c) {
                                // Text made of blanks alone counts as no justification, so the box
                                // with its heading is left out.
                                return !c.text(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")).trimmed().isEmpty();
                            }});

    auto neg = std::make_shared<Report>();
    neg->data = QNegociacaoEspecie;
    {
        Band &ng = neg->titleBand;
        ng.height = 12;
        ng.add(field(QRectF(0, 1, 190, 5), QStringLiteral("LABEL_PRECOS_NEGOCIADOS"))).setBold();
        const std::initializer_list<Coluna> c = {{0, 20, "Espécie", "ID_ESPECIE_GADO", Tipo::Codigo},
                                                 {20, 70, "Descrição", "DESCRICAO", Tipo::Texto},
                                                 {90, 33, "Valor Tabela", "VALOR_TABELA", Tipo::Valor},
                                                 {123, 33, "Valor Negociado", "VALOR_NEGOCIADO", Tipo::Valor},
                                                 {156, 34, "Tolerância", "VALOR_MARGEM_NEGOCIACAO", Tipo::Valor}};
        titulos(ng, 6, c);
        neg->detail.height = 5;
        valores(neg->detail, c);
    }
    filhos_.push_back(neg);
    // No condition is given here, nor for the payment terms below, unlike the justification and
    // the advances, which decide during layout whether to appear.
    g.footer.subReports.push_back({neg, {}, {}});

    auto fp = std::make_shared<Report>();
    fp->data = Q_Forma_Pagamento;
    {
        Band &pg = fp->titleBand;
        pg.height = 12;
        pg.add(text(QRectF(0, 1, 190, 5), S("Formas de Pagamento"))).setBold();
        // The field names with accents and mixed case are the quoted names of the payment query;
        // the others are its unquoted columns. The widths again fill 190, ending with 160 plus 30.
        const std::initializer_list<Coluna> c = {{0, 18, "Código", "Código", Tipo::Codigo},
                                                 {18, 55, "Descrição", "Descrição", Tipo::Texto},
                                                 {73, 22, "Espécie", "ESPECIE_TITULO", Tipo::Texto},
                                                 {95, 30, "Vencimento Prev.", "Data", Tipo::Data},
                                                 {125, 35, "Valor Parcela", "VALOR_PARCELA", Tipo::Valor},
                                                 {160, 30, "Percentual", "Percentual", Tipo::Valor}};
        titulos(pg, 6, c);
        fp->detail.height = 5;
        valores(fp->detail, c);
    }
    filhos_.push_back(fp);
    g.footer.subReports.push_back({fp, {}, {}});
    // The group is copied into the report only now, after the last sub-report was added to its
    // footer; moved further up, the copy would lack those added later.
    r.groups.push_back(g);

    r.detail.height = 5;
    valores(r.detail, kColunasAnexo);

    r.pageFooter.height = 6;
    r.pageFooter.add(hline(0, 190, 0.5));
    r.pageFooter.add(text(QRectF(0, 1, 80, 5), QStringLiteral("{date} {time}"))).size(7);
    r.pageFooter.add(text(QRectF(80, 1, 40, 5), QStringLiteral("Página {page} de {pages}"))).size(7).center();
    r.pageFooter.add(field(QRectF(130, 1, 60, 5), QStringLiteral("USUARIO"))).size(7).right();
    return r;
}

// Layout reads the queries' rows and evaluates the sub-reports' conditions, so the queries must
// still be open when this is called.
QByteArray RelatorioOrdemCompra::pdf(report::Report &r) { return r.layout().pdf(); }

// Stores the annex as the order's workflow attachment, but only where the company's purchase-order
// approval is switched on.
void gerarAnexoParaAprovacao(db::Database &database, qlonglong idOrdem) {
    RelatorioOrdemCompra rel(database);
    rel.abre(idOrdem);
    // A company without a parameter row counts as switched off, through the left join and the
    // coalesce. The function then returns before touching the attachment table, so an attachment
    // stored earlier stays as it is.
    const QVariant aprova = database.scalar(
        QStringLiteral("SELECT coalesce(p.aprovacao_ordem_compra, 0) FROM valto_pec.ordem_compra_gado o\n"
                       "  LEFT JOIN valto_pec.parametros p ON p.codigo_empresa = o.codigo_empresa\n"
                       " WHERE o.id_ordem_compra_gado = :id"),
        {{QStringLiteral("id"), idOrdem}});
    if (db::variantToInt(aprova) != 1) return;
    // The logo is optional, but it has to be set before the form is built, since the page header
    // takes it at that moment.
    if (auto logo = LogotipoEmpresa()) rel.setLogotipo(*logo);
    report::Report r = rel.ppReportAnexo();
    const QByteArray bytes = RelatorioOrdemCompra::pdf(r);
    rel.fecha();
    const db::Params chave{{QStringLiteral("chave"), idOrdem}};
    // The old attachment goes first, so calling this again for an order replaces its annex and
    // does not add a second one. Rows are found by the base-table number 8 together with the
    // order's number, and the insert below must write the same pair.
    database.exec(QStringLiteral("DELETE FROM valto_ger.workflow_anexo WHERE id_tabela_base = 8 AND chave = :chave"), chave);
    // The attachment's name is the fixed prefix with the order's number joined on: order 123 gives
    // OC_MATERIA_PRIMA123.
    database.exec(QStringLiteral("INSERT INTO valto_ger.workflow_anexo\n"
                                 "  (id_workflow_anexo, id_tabela_base, chave, data_criacao, usuario_criacao, nome_anexo, anexo)\n"
                                 "VALUES (nextval('valto_ger.sq_workflow_anexo'), 8, :chave, sysdate(), valto.usuario(),\n"
                                 "        :nome_anexo, :anexo)"),
                  {{QStringLiteral("chave"), idOrdem},
                   {QStringLiteral("nome_anexo"), QStringLiteral("OC_MATERIA_PRIMA") + QString::number(idOrdem)},
                   {QStringLiteral("anexo"), bytes}});
}

// Takes the same path as the annex but with the order's own form, and without asking for the
// approval switch.
void gravaPDFOrdemCompra(db::Database &database, qlonglong idOrdem) {
    RelatorioOrdemCompra rel(database);
    rel.abre(idOrdem);
    if (auto logo = LogotipoEmpresa()) rel.setLogotipo(*logo);
    report::Report r = rel.ppReport1();
    const QByteArray bytes = RelatorioOrdemCompra::pdf(r);
    rel.fecha();
    // The bytes go into a column of the order's row, so a later call overwrites the PDF stored
    // before. The row must already exist: an update for an unknown number changes nothing.
    database.exec(QStringLiteral("UPDATE valto_pec.ordem_compra_gado\n"
                                 "   SET pdf_aceite_negociacao_m_futuro = :pdf_aceite_negociacao_m_futuro\n"
                                 " WHERE id_ordem_compra_gado = :id_ordem_compra_gado"),
                  {{QStringLiteral("pdf_aceite_negociacao_m_futuro"), bytes},
                   {QStringLiteral("id_ordem_compra_gado"), idOrdem}});
}

} // namespace valto::ordens
