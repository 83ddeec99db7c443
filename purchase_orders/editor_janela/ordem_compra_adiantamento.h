#pragma once
// The advances window of the order editor: created with the editor and
// released with it. Its behaviour belongs to the advances of the order.

#include "framework/detailgrid5.h"

#include <QPointer>

namespace valto::ordens {

// Layout only.
class TCF_OrdemCompraAdiantamento : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_OrdemCompraAdiantamento(QWidget *parent = nullptr);
};

class TF_OrdemCompraAdiantamento : public TCF_OrdemCompraAdiantamento {
    Q_OBJECT
public:
    explicit TF_OrdemCompraAdiantamento(QWidget *parent = nullptr);
};

// The advances window of the latest editor; empty once that editor is gone.
extern QPointer<TF_OrdemCompraAdiantamento> F_OrdemCompraAdiantamento;

} // namespace valto::ordens
