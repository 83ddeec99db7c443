#pragma once
// The statements of the settlement statement ("Relatório de Acerto") and of
// the weighing list the settlement e-mail carries. Every amount is worked out
// by the database in numeric; the windows only bind and show.

#include <QString>

namespace valto::acerto {

// Company statement settings of the order (:ID_ORDEM_COMPRA_GADO).
QString sqlParametros();
// NVL(CONTA_BANCARIA_FAVORECIDO, 0) of the company (:CODIGO_EMPRESA).
QString sqlParametroCompra();
// Sum of the advances of the order's current settlements (:ID_ORDEM_COMPRA_GADO).
QString sqlAdiantamento();

// Layout A: :aliquota_funrural, :INFORMA_ADTO, :ADIANTAMENTO, :ID_ORDEM_COMPRA_GADO, :FILTRA_LOTE_ABATE, :GRAXARIA.
QString sqlRelatorioA();
// Layout B: the same with :IMPRIME_RECIBO_UNICO (the rate as :ALIQUOTA_FUNRURAL).
QString sqlRelatorioB();
// Contract layout: layout B's rows with the forward contract's price build-up.
QString sqlRelatorioContrato();

// Summaries (:ordem_compra, :sequencia; sequence 0 covers every lot of the order).
QString sqlResumoQualidade();
QString sqlResumoIdade();
// Fetus weighings of a lot (:id_lote_abate).
QString sqlPesagemFeto();
// Due dates of the selected lots, one text (:ID_ORDEM_COMPRA_GADO, :FILTRA_LOTE_ABATE).
QString sqlVencimentos();
// Accounts of an entity (:id_entidade) and the order's payee accounts (:id_ordem_compra_gado).
QString sqlContasEntidade();
QString sqlContasOrdem();
// Producer invoices of layout C against the gross value (:ID_ORDEM_COMPRA_GADO, :valor_acerto).
QString sqlNotasProdutor();

// Layout-H weighing list and its two summaries over the same weighings: the order's lots
// (:ID_ORDEM_COMPRA_GADO), only the selected ones with :FILTRA_LOTE_ABATE 1, only one with
// :ID_LOTE_ABATE above 0.
QString sqlRomaneioAbate();
QString sqlResumoRomaneioAbate();
QString sqlResumoRomaneioAbate2();

// Template of notification process 8.
QString sqlModeloEmail();

} // namespace valto::acerto
